#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"

namespace orvane::arithmetic_test {

__extension__ using int128 = __int128;
__extension__ using uint128 = unsigned __int128;

// One stored value of any numeric storage type: integers (and DECIMAL stored integers) in
// `integer`, FLOAT and DOUBLE values in `floating` (a FLOAT widened exactly).
struct Cell {
    bool null = false;
    int128 integer = 0;
    double floating = 0;
};

enum class Shape { FLAT, CONSTANT, DICTIONARY, SEQUENCE };

inline const char* shapeName(Shape shape) {
    switch (shape) {
    case Shape::FLAT: return "FLAT";
    case Shape::CONSTANT: return "CONSTANT";
    case Shape::DICTIONARY: return "DICTIONARY";
    case Shape::SEQUENCE: return "SEQUENCE";
    }
    return "?";
}

inline bool isFloatingStorage(PhysicalType storage) {
    return storage == PhysicalType::FLOAT || storage == PhysicalType::DOUBLE;
}

inline bool isSignedStorage(PhysicalType storage) {
    switch (storage) {
    case PhysicalType::TINYINT:
    case PhysicalType::SMALLINT:
    case PhysicalType::INTEGER:
    case PhysicalType::BIGINT: return true;
    default: return false;
    }
}

inline int storageBits(PhysicalType storage) {
    return static_cast<int>(getPhysicalTypeSize(storage) * 8);
}

// The value of the low `bits` bits of v, read as signed or unsigned.
inline int128 reduceTo(int128 v, int bits, bool isSigned) {
    const uint128 mask = bits == 128 ? ~uint128(0) : (uint128(1) << bits) - 1;
    const uint128 low = static_cast<uint128>(v) & mask;
    if (isSigned && bits < 128 && (low >> (bits - 1)) != 0) {
        return static_cast<int128>(low) - static_cast<int128>(uint128(1) << bits);
    }
    return static_cast<int128>(low);
}

inline void storeCell(PhysicalType storage, data_ptr_t data, uint64 position, const Cell& cell) {
    const uint64 size = getPhysicalTypeSize(storage);
    data_ptr_t slot = data + position * size;
    if (storage == PhysicalType::FLOAT) {
        const float value = static_cast<float>(cell.floating);
        std::memcpy(slot, &value, sizeof(value));
    } else if (storage == PhysicalType::DOUBLE) {
        std::memcpy(slot, &cell.floating, sizeof(double));
    } else {
        const uint128 bits = static_cast<uint128>(cell.integer);
        std::memcpy(slot, &bits, size); // little endian: the low bytes
    }
}

inline Cell loadCell(PhysicalType storage, const_data_ptr_t data, uint64 position) {
    Cell cell;
    const uint64 size = getPhysicalTypeSize(storage);
    const_data_ptr_t slot = data + position * size;
    if (storage == PhysicalType::FLOAT) {
        float value;
        std::memcpy(&value, slot, sizeof(value));
        cell.floating = value;
    } else if (storage == PhysicalType::DOUBLE) {
        std::memcpy(&cell.floating, slot, sizeof(double));
    } else {
        uint128 bits = 0;
        std::memcpy(&bits, slot, size);
        cell.integer = reduceTo(static_cast<int128>(bits), storageBits(storage), isSignedStorage(storage));
    }
    return cell;
}

// An operand holding cells[i] in row i, in the given shape. A CONSTANT operand holds cells[0]
// (the caller makes every cell equal); a DICTIONARY holds the cells in reverse order in its
// child, selected back; a SEQUENCE needs cells[i] = cells[0] + i * (cells[1] - cells[0]).
inline Vector makeOperand(const LogicalType& type, const std::vector<Cell>& cells, Shape shape) {
    const PhysicalType storage = type.getPhysicalType();
    const uint64 count = cells.size();
    const uint64 capacity = std::max<uint64>(count, 1);
    switch (shape) {
    case Shape::CONSTANT: {
        Vector vector(type, 1);
        vector.setVectorType(VectorType::CONSTANT);
        storeCell(storage, vector.getData(), 0, cells.empty() ? Cell{} : cells[0]);
        if (!cells.empty() && cells[0].null) {
            vector.validity().setInvalid(0);
        }
        return vector;
    }
    case Shape::SEQUENCE: {
        Vector vector(type, capacity);
        const int64 start = cells.empty() ? 0 : static_cast<int64>(cells[0].integer);
        const int64 increment = cells.size() < 2 ? 0 : static_cast<int64>(cells[1].integer - cells[0].integer);
        vector.sequence(start, increment);
        return vector;
    }
    case Shape::DICTIONARY: {
        Vector vector(type, capacity);
        SelectionVector sel(capacity);
        for (uint64 row = 0; row < count; row++) {
            const uint64 position = count - 1 - row;
            storeCell(storage, vector.getData(), position, cells[row]);
            if (cells[row].null) {
                vector.validity().setInvalid(position);
            }
            sel.setIndex(row, position);
        }
        vector.slice(sel, count);
        return vector;
    }
    case Shape::FLAT: break;
    }
    Vector vector(type, capacity);
    for (uint64 row = 0; row < count; row++) {
        storeCell(storage, vector.getData(), row, cells[row]);
        if (cells[row].null) {
            vector.validity().setInvalid(row);
        }
    }
    return vector;
}

// Row `row` of a FLAT or CONSTANT result.
inline Cell resultCell(const Vector& result, uint64 row) {
    const uint64 position = result.getVectorType() == VectorType::CONSTANT ? 0 : row;
    Cell cell = loadCell(result.getType().getPhysicalType(), result.getData(), position);
    cell.null = !result.rowIsValid(position);
    return cell;
}

inline std::string cellText(const Cell& cell, PhysicalType storage) {
    if (cell.null) {
        return "NULL";
    }
    if (isFloatingStorage(storage)) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%.17g", cell.floating);
        return buffer;
    }
    const bool negative = cell.integer < 0;
    uint128 magnitude = negative ? uint128(0) - static_cast<uint128>(cell.integer) : static_cast<uint128>(cell.integer);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

// Equal cells: both NULL, or both valid with the same integer, the same floating bits, or NaN
// on both sides.
inline bool sameCell(const Cell& expected, const Cell& actual, PhysicalType storage) {
    if (expected.null || actual.null) {
        return expected.null == actual.null;
    }
    if (!isFloatingStorage(storage)) {
        return expected.integer == actual.integer;
    }
    if (expected.floating != expected.floating) {
        return actual.floating != actual.floating;
    }
    return std::memcmp(&expected.floating, &actual.floating, sizeof(double)) == 0;
}

inline LogicalType decimalType(int32 width, int32 scale) {
    return LogicalType::createDecimal(width, scale);
}

inline std::string typeName(const LogicalType& type) {
    std::string name = logicalTypeToString(type.id());
    if (type.id() == LogicalTypeId::DECIMAL) {
        name += "(" + std::to_string(type.decimalWidth()) + "," + std::to_string(type.decimalScale()) + ")";
    }
    return name;
}

} // namespace orvane::arithmetic_test
