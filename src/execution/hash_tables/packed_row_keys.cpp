#include "execution/hash_tables/packed_row_keys.hpp"

#include <cstring>
#include <limits>
#include <type_traits>

#include "core/data_chunk.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

constexpr uint64 WORD_BITS = 64;

uint64 fieldMask(uint64 bits) { return bits == WORD_BITS ? ~uint64(0) : (uint64(1) << bits) - 1; }

// Whether a value keeps its meaning in a field of `bits` bits read back with sign extension.
template <class T>
bool fitsField(T value, uint64 bits) {
    if (bits == WORD_BITS) {
        // The whole word: every value of at most 64 bits comes back by truncation.
        return true;
    }
    const int64 limit = int64(1) << (bits - 1);
    if constexpr (std::is_signed_v<T>) {
        return int64(value) >= -limit && int64(value) < limit;
    } else {
        return uint64(value) < uint64(limit);
    }
}

// One column's fields of rows 0 .. count - 1. The selection and NULL tests are template
// arguments: the common flat column without NULLs runs a loop with neither.
template <class T, bool SELECTED, bool MAY_HOLD_NULLS>
uint64 packFields(const VectorData& column, uint64 count, uint64 shift, uint64 bits, uint64 stride, uint64* keys,
                  uint8* misfit) {
    const auto* values = reinterpret_cast<const T*>(column.data);
    const uint64 mask = fieldMask(bits);
    // Narrow types always fit a wider field: the range test is skipped for them.
    const bool checkRange = bits < WORD_BITS && bits < uint64(std::numeric_limits<T>::digits) + 1;
    uint64 misfits = 0;
    for (uint64 i = 0; i < count; i++) {
        const uint64 index = SELECTED ? column.sel->getIndex(i) : i;
        const T value = values[index];
        const bool fits =
            (!MAY_HOLD_NULLS || column.validity->rowIsValid(index)) && (!checkRange || fitsField(value, bits));
        // Signed values widen with their sign, unsigned ones with zeros; the field keeps the low bits.
        const uint64 word = std::is_signed_v<T> ? uint64(int64(value)) : uint64(value);
        keys[i * stride] |= (word & mask) << shift;
        misfits += !fits && !misfit[i];
        misfit[i] |= !fits;
    }
    return misfits;
}

template <class T>
uint64 packColumn(const VectorData& column, uint64 count, uint64 shift, uint64 bits, uint64 stride, uint64* keys,
                  uint8* misfit) {
    const bool selected = !column.sel->isIdentity();
    const bool mayHoldNulls = column.validity != nullptr && column.validity->hasWords();
    if (selected) {
        return mayHoldNulls ? packFields<T, true, true>(column, count, shift, bits, stride, keys, misfit)
                            : packFields<T, true, false>(column, count, shift, bits, stride, keys, misfit);
    }
    return mayHoldNulls ? packFields<T, false, true>(column, count, shift, bits, stride, keys, misfit)
                        : packFields<T, false, false>(column, count, shift, bits, stride, keys, misfit);
}

template <class T>
void unpackColumn(const uint64* keys, uint64 count, uint64 shift, uint64 bits, uint64 stride, Vector& column,
                  uint64 offset) {
    auto* values = reinterpret_cast<T*>(column.getData()) + offset;
    const uint64 spare = WORD_BITS - bits;
    for (uint64 i = 0; i < count; i++) {
        // Move the field to the top, then shift it back arithmetically to restore its sign.
        const int64 value = int64((keys[i * stride] >> shift) << spare) >> spare;
        values[i] = static_cast<T>(value);
    }
}

} // namespace

PackedRowKeys::PackedRowKeys(std::vector<Field> fields, uint64 words) : fields(std::move(fields)), wordCount(words) {}

std::optional<PackedRowKeys> PackedRowKeys::forTypes(const std::vector<LogicalType>& columnTypes, uint64 words) {
    const uint64 columns = columnTypes.size();
    if (columns == 0 || columns > MAX_COLUMNS || words == 0 || words > MAX_WORDS || words > columns) {
        return std::nullopt;
    }
    // Word w holds the columns from firstColumn[w] on; the first word takes the extra one.
    const uint64 inFirstWord = (columns + words - 1) / words;
    std::vector<Field> fields;
    for (uint64 c = 0; c < columns; c++) {
        const PhysicalType type = columnTypes[c].getPhysicalType();
        if (!visitIntegerStorage(type, [](auto) {})) {
            return std::nullopt;
        }
        const uint64 word = c < inFirstWord ? 0 : 1;
        const uint64 inWord = word == 0 ? inFirstWord : columns - inFirstWord;
        const uint64 slot = word == 0 ? c : c - inFirstWord;
        fields.push_back({type, word, slot * (WORD_BITS / inWord), WORD_BITS / inWord});
    }
    return PackedRowKeys(std::move(fields), words);
}

bool PackedRowKeys::accepts(const DataChunk& chunk) const {
    if (chunk.columnCount() != fields.size()) {
        return false;
    }
    for (uint64 c = 0; c < fields.size(); c++) {
        if (chunk.columns[c].getType().getPhysicalType() != fields[c].type) {
            return false;
        }
    }
    return true;
}

uint64 PackedRowKeys::pack(const VectorData* columns, uint64 count, uint64* keys, uint8* misfit) const {
    std::memset(keys, 0, count * wordCount * sizeof(uint64));
    std::memset(misfit, 0, count);
    uint64 misfits = 0;
    for (uint64 c = 0; c < fields.size(); c++) {
        const Field& field = fields[c];
        visitIntegerStorage(field.type, [&](auto value) {
            misfits += packColumn<decltype(value)>(columns[c], count, field.shift, field.bits, wordCount,
                                                   keys + field.word, misfit);
        });
    }
    return misfits;
}

void PackedRowKeys::unpack(const uint64* keys, uint64 count, DataChunk& chunk, uint64 columns,
                           uint64 offset) const {
    for (uint64 c = 0; c < columns && c < fields.size(); c++) {
        const Field& field = fields[c];
        Vector& column = chunk.columns[c];
        column.setVectorType(VectorType::FLAT);
        ValidityMask& validity = column.validity();
        if (offset == 0) {
            validity.setAllValid();
        }
        for (uint64 row = offset; validity.hasWords() && row < offset + count; row++) {
            validity.setValid(row);
        }
        visitIntegerStorage(field.type, [&](auto value) {
            unpackColumn<decltype(value)>(keys + field.word, count, field.shift, field.bits, wordCount, column,
                                          offset);
        });
    }
}

} // namespace orvane
