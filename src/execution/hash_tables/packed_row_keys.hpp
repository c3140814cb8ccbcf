#pragma once

#include <optional>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"

namespace orvane {

class DataChunk;
struct VectorData;

// Rows of one to four integer columns packed into one or two 64-bit words, so that a set of
// such rows can keep each row's whole key in its hash slot. Each word holds some of the columns
// in equal fields, each value in two's complement: in one word, column c of n takes the 64 / n
// bits from bit c * (64 / n) on; in two, the first word holds the first half of the columns
// (rounded up) and the second the rest, so two columns get a word each and four get 32 bits
// each. A field of 64 bits holds its value's bits as they are. A row packs only when no column
// is NULL and every value fits its field, so two rows are equal exactly when their keys are;
// every row that packs into one word also packs into two.
class PackedRowKeys {
public:
    static constexpr uint64 MAX_COLUMNS = 4;
    static constexpr uint64 MAX_WORDS = 2;

    // The packing of rows of these column types into `words` words (1 or 2), or none when a
    // column is not stored as an integer or there are no or too many columns.
    static std::optional<PackedRowKeys> forTypes(const std::vector<LogicalType>& types, uint64 words = 1);

    uint64 words() const { return wordCount; }

    // Whether the chunk's columns are stored as this packing's types.
    bool accepts(const DataChunk& chunk) const;
    // Packs rows 0 .. count - 1 of the orrified columns into keys, words() words per row, row
    // after row. misfit[i] is set to 1 for a row that does not pack (its key means nothing),
    // else 0; returns how many do not.
    uint64 pack(const VectorData* columns, uint64 count, uint64* keys, uint8* misfit) const;
    // Writes the values of count keys into rows offset .. offset + count - 1 of the chunk's
    // first `columns` columns (at most this packing's), which become flat and valid.
    void unpack(const uint64* keys, uint64 count, DataChunk& chunk, uint64 columns, uint64 offset) const;
    // Where a key of WORDS words probes: packed keys of small values share most of their bits,
    // so every bit is mixed into every other first.
    template <uint64 WORDS>
    static uint64 hashOf(const uint64* key) {
        uint64 hash = mix(key[0]);
        for (uint64 w = 1; w < WORDS; w++) {
            hash = mix(hash ^ key[w]);
        }
        return hash;
    }

    bool operator==(const PackedRowKeys& other) const = default;

private:
    struct Field {
        PhysicalType type;
        uint64 word;
        uint64 shift;
        uint64 bits;
        bool operator==(const Field& other) const = default;
    };

    static uint64 mix(uint64 key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        key *= 0xc4ceb9fe1a85ec53ULL;
        return key ^ (key >> 33);
    }

    PackedRowKeys(std::vector<Field> fields, uint64 words);

    std::vector<Field> fields;
    uint64 wordCount;
};

} // namespace orvane
