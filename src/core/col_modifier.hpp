#pragma once

#include "core/numeric_types.hpp"
#include "core/sort_key.hpp"

namespace orvane {

// One ordering entry of a rule's result (from "#order_by" or SQL ORDER BY): the order kind and
// the position of the ordered term among the terms of the rule's first head atom (for SQL, the
// position of the ordered item in the SELECT list). The kinds are the codes sort keys use.
struct ColModifier {
    static constexpr uint8 ASCENDING = OrderModifiers::ASCENDING;
    static constexpr uint8 DESCENDING = OrderModifiers::DESCENDING;

    ColModifier() = default;
    ColModifier(uint8 orderKind, uint64 column) : orderKind(orderKind), column(column) {}

    uint8 orderKind = ASCENDING;
    uint64 column = 0;
};

} // namespace orvane
