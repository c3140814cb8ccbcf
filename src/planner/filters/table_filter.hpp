#pragma once

#include <bitset>
#include <string>

#include "core/numeric_types.hpp"
#include "planner/filters/prune_result.hpp"

namespace orvane {

class BaseStatistics;
class Vector;

enum class TableFilterType : uint8 {
    CONSTANT_COMPARISON = 0,
    CONJUNCTION_OR = 3,
    CONJUNCTION_AND = 4,
};

// The rows of one chunk that a reader still considers: bit i for row i.
using FilterMask = std::bitset<STANDARD_VECTOR_SIZE>;

// A condition on one column of a scanned table, pushed down so that a reader can skip blocks
// by their statistics and drop rows while decoding.
class TableFilter {
public:
    explicit TableFilter(TableFilterType kind) : kind(kind) {}
    virtual ~TableFilter() = default;
    TableFilter(const TableFilter&) = delete;
    TableFilter& operator=(const TableFilter&) = delete;

    // NONE_PASS only when no row of the described data can pass. Changes nothing.
    virtual PruneResult checkStatistics(BaseStatistics& statistics) const = 0;
    virtual std::string toString(const std::string& columnName) const = 0;
    virtual bool equals(const TableFilter& other) const = 0;
    // Clears the bits of the non-NULL rows that fail; every other bit stays as it was.
    virtual void filterRows(Vector& vector, uint64 count, FilterMask& mask) const = 0;

    const TableFilterType kind;
};

} // namespace orvane
