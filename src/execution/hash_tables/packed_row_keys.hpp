#pragma once

#include <optional>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"

namespace orvane {

class DataChunk;
struct VectorData;

// Rows of one to four integer columns packed into one 64-bit word, so that a set of such rows
// can keep each row's whole key in its hash slot. Column c of n columns takes the 64 / n bits
// from bit c * (64 / n) on, holding the value in two's complement; one column takes its value's
// 64 bits as they are. A row packs only when no column is NULL and every value fits its field,
// so two rows are equal exactly when their keys are.
class PackedRowKeys {
public:
    static constexpr uint64 MAX_COLUMNS = 4;

    // The packing of rows of these column types, or none when a column is not stored as an
    // integer or there are no or too many columns.
    static std::optional<PackedRowKeys> forTypes(const std::vector<LogicalType>& types);

    // Whether the chunk's columns are stored as this packing's types.
    bool accepts(const DataChunk& chunk) const;
    // Packs rows 0 .. count - 1 of the orrified columns into keys. misfit[i] is set to 1 for a
    // row that does not pack (its key means nothing), else 0; returns how many do not.
    uint64 pack(const VectorData* columns, uint64 count, uint64* keys, uint8* misfit) const;
    // Writes the values of count keys into rows offset .. offset + count - 1 of the chunk's
    // first `columns` columns (at most this packing's), which become flat and valid.
    void unpack(const uint64* keys, uint64 count, DataChunk& chunk, uint64 columns, uint64 offset) const;
    // Where a key probes: packed keys of small values share most of their bits, so every bit
    // is mixed into every other first.
    static uint64 hashOf(uint64 key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        key *= 0xc4ceb9fe1a85ec53ULL;
        return key ^ (key >> 33);
    }

    bool operator==(const PackedRowKeys& other) const = default;

private:
    PackedRowKeys(std::vector<PhysicalType> types, uint64 fieldBits);

    std::vector<PhysicalType> types;
    uint64 fieldBits;
};

} // namespace orvane
