#include "core/sort_key.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/numeric_limits.hpp"
#include "core/string_vector.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

constexpr uint8 VALUE_MARKER = 0x00;
constexpr uint8 NULL_MARKER = 0x01;
// A zero byte inside a string is followed by this byte, so that it sorts above the terminator.
constexpr uint8 ZERO_ESCAPE = 0xFF;
constexpr uint64 STRING_TERMINATOR_WIDTH = 2;
// A batch of fixed-width keys shares one heap string of at most this many bytes.
constexpr uint64 KEY_BATCH_BYTES = 8191;

bool isStringColumn(const Vector& column) {
    return column.getType().getPhysicalType() == PhysicalType::STRING;
}

// The unsigned code whose big-endian bytes order a floating value: both zeros meet in the
// middle, the infinities sit at the ends of the finite range, and a NaN lands by its sign
// just inside the matching infinity.
template <class T, class U>
U floatingCode(T value) {
    constexpr U SIGN_BIT = U(1) << (sizeof(U) * 8 - 1);
    if (value == T(0)) {
        return SIGN_BIT;
    }
    if (value > NumericLimits<T>::maximum()) {
        return ~U(0) - 1;
    }
    if (value < NumericLimits<T>::minimum()) {
        return 0;
    }
    const U bits = std::bit_cast<U>(value);
    return (bits & SIGN_BIT) ? ~bits : bits | SIGN_BIT;
}

// The unsigned value whose big-endian bytes order the storage value like the value itself.
template <class T>
auto orderedBits(T value) {
    if constexpr (std::is_same_v<T, float>) {
        return floatingCode<float, uint32>(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return floatingCode<double, uint64>(value);
    } else {
        using U = std::make_unsigned_t<T>;
        U bits = static_cast<U>(value);
        if constexpr (std::is_signed_v<T>) {
            bits ^= U(1) << (sizeof(U) * 8 - 1);
        }
        return bits;
    }
}

template <class U>
void writeBigEndian(U bits, data_ptr_t out) {
    for (uint64 i = 0; i < sizeof(U); i++) {
        out[i] = static_cast<uint8>(bits >> (8 * (sizeof(U) - 1 - i)));
    }
}

void complement(data_ptr_t bytes, uint64 width) {
    for (uint64 i = 0; i < width; i++) {
        bytes[i] = static_cast<uint8>(~bytes[i]);
    }
}

uint64 stringPartWidth(const OrvaString& text) {
    const auto view = text.view();
    const auto zeros = static_cast<uint64>(std::count(view.begin(), view.end(), '\0'));
    return 1 + view.size() + zeros + STRING_TERMINATOR_WIDTH;
}

uint64 writeStringPart(const OrvaString& text, data_ptr_t out) {
    uint64 position = 0;
    out[position++] = VALUE_MARKER;
    for (char c : text.view()) {
        out[position++] = static_cast<uint8>(c);
        if (c == '\0') {
            out[position++] = ZERO_ESCAPE;
        }
    }
    out[position++] = 0;
    out[position++] = 0;
    return position;
}

// Writes the part of one column into every row's key, at the row's current offset, and
// advances the offsets. T is the column's storage type.
template <class T>
struct ConstructSortKeyColumn {
    static void construct(const VectorData& column, uint64 count, bool descending, data_ptr_t* starts,
                          uint64* offsets) {
        const auto* values = reinterpret_cast<const T*>(column.data);
        for (uint64 row = 0; row < count; row++) {
            const uint64 position = column.sel->getIndex(row);
            data_ptr_t out = starts[row] + offsets[row];
            uint64 width;
            if constexpr (std::is_same_v<T, OrvaString>) {
                if (column.validity->rowIsValid(position)) {
                    width = writeStringPart(values[position], out);
                } else {
                    out[0] = NULL_MARKER;
                    width = 1;
                }
            } else {
                width = 1 + sizeof(T);
                if (column.validity->rowIsValid(position)) {
                    out[0] = VALUE_MARKER;
                    writeBigEndian(orderedBits(values[position]), out + 1);
                } else {
                    out[0] = NULL_MARKER;
                    std::memset(out + 1, 0, sizeof(T));
                }
            }
            if (descending) {
                complement(out, width);
            }
            offsets[row] += width;
        }
    }
};

void constructColumn(PhysicalType type, const VectorData& column, uint64 count, bool descending, data_ptr_t* starts,
                     uint64* offsets) {
    if (type == PhysicalType::STRING) {
        ConstructSortKeyColumn<OrvaString>::construct(column, count, descending, starts, offsets);
        return;
    }
    visitNumericStorage(type, [&](auto zero) {
        ConstructSortKeyColumn<decltype(zero)>::construct(column, count, descending, starts, offsets);
    });
}

// Carves fixed-width keys out of shared heap strings, each key followed by a zero byte.
void allocateBatchedKeys(Vector& keys, uint64 width, uint64 count, data_ptr_t* starts) {
    const uint64 stride = width + 1;
    const uint64 rowsPerBatch = std::max<uint64>(1, KEY_BATCH_BYTES / stride);
    for (uint64 first = 0; first < count; first += rowsPerBatch) {
        const uint64 rows = std::min(rowsPerBatch, count - first);
        OrvaString batch = StringVector::emptyString(keys, rows * stride);
        auto* base = reinterpret_cast<data_ptr_t>(batch.getDataWriteable());
        for (uint64 k = 0; k < rows; k++) {
            starts[first + k] = base + k * stride;
            base[k * stride + width] = 0;
        }
    }
}

} // namespace

void ConstructSortKey(const std::vector<std::unique_ptr<SortKeyColumn>>& columns,
                      const std::vector<OrderModifiers>& modifiers, Vector& keys, uint64 count) {
    if (modifiers.size() != columns.size()) {
        ErrorHandler::errorGeneric("Sort key over " + std::to_string(columns.size()) + " columns with " +
                                   std::to_string(modifiers.size()) + " order modifiers");
    }
    for (const auto& column : columns) {
        const PhysicalType type = column->vector->getType().getPhysicalType();
        if (type != PhysicalType::STRING && !visitNumericStorage(type, [](auto) {})) {
            ErrorHandler::errorNotImplemented("Unsupported type in ConstructSortKey");
        }
    }
    std::vector<VectorData> data(columns.size());
    uint64 fixedWidth = 0;
    bool hasString = false;
    for (uint64 i = 0; i < columns.size(); i++) {
        columns[i]->vector->orrify(count, data[i]);
        if (isStringColumn(*columns[i]->vector)) {
            hasString = true;
        } else {
            fixedWidth += 1 + getPhysicalTypeSize(columns[i]->vector->getType().getPhysicalType());
        }
    }
    // Every key is sized before any byte is written, so each is allocated once.
    std::vector<uint64> widths(count, fixedWidth);
    for (uint64 i = 0; i < columns.size(); i++) {
        if (!isStringColumn(*columns[i]->vector)) {
            continue;
        }
        const auto* texts = reinterpret_cast<const OrvaString*>(data[i].data);
        for (uint64 row = 0; row < count; row++) {
            const uint64 position = data[i].sel->getIndex(row);
            widths[row] += data[i].validity->rowIsValid(position) ? stringPartWidth(texts[position]) : 1;
        }
    }

    auto* keyData = reinterpret_cast<OrvaString*>(keys.getData());
    std::vector<data_ptr_t> starts(count);
    if (!hasString && fixedWidth >= OrvaString::INLINE_LENGTH) {
        allocateBatchedKeys(keys, fixedWidth, count, starts.data());
    } else {
        for (uint64 row = 0; row < count; row++) {
            keyData[row] = StringVector::emptyString(keys, widths[row]);
            starts[row] = reinterpret_cast<data_ptr_t>(keyData[row].getDataWriteable());
        }
    }

    std::vector<uint64> offsets(count, 0);
    for (uint64 i = 0; i < columns.size(); i++) {
        constructColumn(columns[i]->vector->getType().getPhysicalType(), data[i], count,
                        modifiers[i].isDescending(), starts.data(), offsets.data());
    }
    // Stored last, so that the prefix a long key keeps inline holds the written bytes.
    for (uint64 row = 0; row < count; row++) {
        keyData[row] = OrvaString(reinterpret_cast<const char*>(starts[row]), static_cast<uint32>(widths[row]));
    }
}

void CreateSortKey::createSortKey(DataChunk& chunk, const std::vector<OrderModifiers>& modifiers, Vector& keys) {
    if (modifiers.size() > chunk.columnCount()) {
        ErrorHandler::errorGeneric("Sort key over " + std::to_string(modifiers.size()) + " columns of a chunk with " +
                                   std::to_string(chunk.columnCount()) + " columns");
    }
    std::vector<std::unique_ptr<SortKeyColumn>> columns;
    for (uint64 i = 0; i < modifiers.size(); i++) {
        columns.push_back(std::make_unique<SortKeyColumn>(SortKeyColumn{&chunk.columns[i], chunk.count}));
    }
    ConstructSortKey(columns, modifiers, keys, chunk.count);
}

void CreateSortKey::createSortKey(Vector& column, uint64 count, const OrderModifiers& modifier, Vector& keys) {
    std::vector<std::unique_ptr<SortKeyColumn>> columns;
    columns.push_back(std::make_unique<SortKeyColumn>(SortKeyColumn{&column, count}));
    ConstructSortKey(columns, {modifier}, keys, count);
}

} // namespace orvane
