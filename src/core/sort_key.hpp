#pragma once

#include <memory>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

class DataChunk;
class Vector;

// The order of one key column, with the codes of the order-by directive: 3 sorts descending,
// every other code ascending.
struct OrderModifiers {
    static constexpr uint8 ASCENDING = 2;
    static constexpr uint8 DESCENDING = 3;

    uint8 orderType = ASCENDING;

    bool isDescending() const { return orderType == DESCENDING; }
};

// One input column of the key builder; the vector is not owned.
struct SortKeyColumn {
    Vector* vector;
    uint64 count;
};

// Builds one byte string per row such that comparing two keys as unsigned bytes (the shorter
// first when one is a prefix of the other) orders the rows by the key columns in sequence,
// each ascending or descending, with NULLs last in ascending and first in descending columns.
//
// Each column contributes a self-delimiting part: a marker byte (00 for a value, 01 for NULL)
// then, for a value, the bytes of the value in an order-preserving form: fixed-width numbers
// big-endian with the sign handled, strings with each 00 byte written as 00 FF and ended by
// 00 00, so every byte value, FF included, sorts by its own value. A NULL fixed-width part is
// padded with zero bytes to the column's width. Descending parts are complemented byte by
// byte. A NULL thus never ties with a value.
class CreateSortKey {
public:
    // Keys of the chunk's first modifiers.size() columns over its rows, into the STRING vector keys.
    static void createSortKey(DataChunk& chunk, const std::vector<OrderModifiers>& modifiers, Vector& keys);
    // Keys of one column.
    static void createSortKey(Vector& column, uint64 count, const OrderModifiers& modifier, Vector& keys);
};

// The worker of both entry points: writes the keys of count rows of the columns into keys.
void ConstructSortKey(const std::vector<std::unique_ptr<SortKeyColumn>>& columns,
                      const std::vector<OrderModifiers>& modifiers, Vector& keys, uint64 count);

} // namespace orvane
