#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/numeric_limits.hpp"
#include "core/sort_key.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"

using namespace orvane;

namespace {

const OrderModifiers ASC{OrderModifiers::ASCENDING};
const OrderModifiers DESC{OrderModifiers::DESCENDING};

std::string keyBytes(const Vector& keys, uint64 row) {
    return reinterpret_cast<const OrvaString*>(keys.getData())[row].getString();
}

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::string singleKey(LogicalType type, const Value& value, OrderModifiers modifier) {
    Vector column(type, 1);
    column.setValue(0, value);
    Vector keys(LogicalTypeId::STRING);
    CreateSortKey::createSortKey(column, 1, modifier, keys);
    return hex(keyBytes(keys, 0));
}

// Memory order of two keys: unsigned bytes over the common length, the shorter one first.
int compareKeys(const std::string& left, const std::string& right) {
    const int order = std::memcmp(left.data(), right.data(), std::min(left.size(), right.size()));
    if (order != 0) {
        return order < 0 ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

} // namespace

TEST(SortKeyTest, PartLayouts) {
    struct Case {
        LogicalType type;
        Value value;
        OrderModifiers modifier;
        const char* bytes;
    };
    const float floatMax = std::numeric_limits<float>::max();
    const Case cases[] = {
        {LogicalTypeId::INTEGER, Value(int32(1)), ASC, "00 80 00 00 01"},
        {LogicalTypeId::INTEGER, Value(int32(-1)), ASC, "00 7F FF FF FF"},
        {LogicalTypeId::INTEGER, Value(int32(300)), ASC, "00 80 00 01 2C"},
        {LogicalTypeId::INTEGER, Value(int32(2147483647)), ASC, "00 FF FF FF FF"},
        {LogicalTypeId::INTEGER, Value::null(), ASC, "01 00 00 00 00"},
        {LogicalTypeId::INTEGER, Value(int32(-2147483647 - 1)), ASC, "00 00 00 00 00"},
        {LogicalTypeId::INTEGER, Value(int32(1)), DESC, "FF 7F FF FF FE"},
        {LogicalTypeId::INTEGER, Value::null(), DESC, "FE FF FF FF FF"},
        {LogicalTypeId::TINYINT, Value(int8(-128)), ASC, "00 00"},
        {LogicalTypeId::UBIGINT, Value(uint64(258)), ASC, "00 00 00 00 00 00 00 01 02"},
        {LogicalTypeId::BOOLEAN, Value(uint8(1)), ASC, "00 01"},
        {LogicalTypeId::BOOLEAN, Value(uint8(0)), ASC, "00 00"},
        {LogicalTypeId::BOOLEAN, Value::null(), ASC, "01 00"},
        {LogicalTypeId::FLOAT, Value(1.0f), ASC, "00 BF 80 00 00"},
        {LogicalTypeId::FLOAT, Value(-1.0f), ASC, "00 40 7F FF FF"},
        {LogicalTypeId::FLOAT, Value(2.5f), ASC, "00 C0 20 00 00"},
        {LogicalTypeId::FLOAT, Value(-2.5f), ASC, "00 3F DF FF FF"},
        {LogicalTypeId::FLOAT, Value(0.0f), ASC, "00 80 00 00 00"},
        {LogicalTypeId::FLOAT, Value(-0.0f), ASC, "00 80 00 00 00"},
        {LogicalTypeId::FLOAT, Value(INFINITY), ASC, "00 FF FF FF FE"},
        {LogicalTypeId::FLOAT, Value(-INFINITY), ASC, "00 00 00 00 00"},
        {LogicalTypeId::FLOAT, Value(floatMax), ASC, "00 FF 7F FF FF"},
        {LogicalTypeId::FLOAT, Value(std::bit_cast<float>(uint32(0x7fc00000))), ASC, "00 FF C0 00 00"},
        {LogicalTypeId::FLOAT, Value::null(), ASC, "01 00 00 00 00"},
        {LogicalTypeId::DOUBLE, Value(1.0), ASC, "00 BF F0 00 00 00 00 00 00"},
        {LogicalTypeId::STRING, Value(""), ASC, "00 00 00"},
        {LogicalTypeId::STRING, Value("ab"), ASC, "00 61 62 00 00"},
        {LogicalTypeId::STRING, Value(std::string("a\0", 2)), ASC, "00 61 00 FF 00 00"},
        {LogicalTypeId::STRING, Value("\xff"), ASC, "00 FF 00 00"},
        {LogicalTypeId::STRING, Value::null(), ASC, "01"},
        {LogicalTypeId::STRING, Value(""), DESC, "FF FF FF"},
        {LogicalTypeId::STRING, Value("ab"), DESC, "FF 9E 9D FF FF"},
        {LogicalTypeId::STRING, Value::null(), DESC, "FE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(singleKey(c.type, c.value, c.modifier), c.bytes)
            << c.type.toString() << " " << c.value.toString() << (c.modifier.isDescending() ? " DESC" : " ASC");
    }
}

// The value a NULL slot was filled with, and the largest value of the type, never tie with NULL.
TEST(SortKeyTest, NullNeverTiesWithAValue) {
    for (auto type : {PhysicalType::TINYINT, PhysicalType::SMALLINT, PhysicalType::INTEGER, PhysicalType::BIGINT,
                      PhysicalType::UTINYINT, PhysicalType::USMALLINT, PhysicalType::UINTEGER,
                      PhysicalType::UBIGINT, PhysicalType::FLOAT, PhysicalType::DOUBLE}) {
        const LogicalType logical(physicalTypeToLogicalType(type));
        for (auto modifier : {ASC, DESC}) {
            const auto null = singleKey(logical, Value::null(), modifier);
            EXPECT_NE(null, singleKey(logical, Value::maximumValue(type), modifier)) << physicalTypeToString(type);
            EXPECT_NE(null, singleKey(logical, Value::minimumValue(type), modifier)) << physicalTypeToString(type);
        }
    }
}

TEST(SortKeyTest, TwoColumnsAndInlineKeys) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{LogicalTypeId::INTEGER, LogicalTypeId::STRING});
    chunk.setValue(0, 0, Value(int32(1)));
    chunk.setValue(1, 0, Value("a"));
    chunk.count = 1;
    Vector keys(LogicalTypeId::STRING);
    CreateSortKey::createSortKey(chunk, {ASC, DESC}, keys);
    EXPECT_EQ(hex(keyBytes(keys, 0)), "00 80 00 00 01 FF 9E FF FF");
    EXPECT_TRUE(reinterpret_cast<const OrvaString*>(keys.getData())[0].isInlined());
}

TEST(SortKeyTest, FixedWidthKeysShareBatchStrings) {
    struct Case {
        std::vector<LogicalType> types;
        uint64 rows;
        uint64 width;
        bool inlined;
    };
    const Case cases[] = {
        {{LogicalTypeId::INTEGER, LogicalTypeId::INTEGER}, 5, 10, true},
        {{LogicalTypeId::INTEGER, LogicalTypeId::INTEGER, LogicalTypeId::INTEGER}, 600, 15, false},
        {{LogicalTypeId::BIGINT, LogicalTypeId::BIGINT}, 1000, 18, false},
    };
    for (const auto& c : cases) {
        DataChunk chunk;
        chunk.initialize(c.types);
        chunk.resize(c.rows);
        for (uint64 row = 0; row < c.rows; row++) {
            for (uint64 column = 0; column < c.types.size(); column++) {
                chunk.columns[column].setValue(row, Value::cast(c.types[column].getPhysicalType(),
                                                                reinterpret_cast<const_data_ptr_t>(&row)));
            }
        }
        chunk.count = c.rows;
        Vector keys(LogicalTypeId::STRING, c.rows);
        CreateSortKey::createSortKey(chunk, std::vector<OrderModifiers>(c.types.size(), ASC), keys);
        const auto* key = reinterpret_cast<const OrvaString*>(keys.getData());
        const uint64 stride = c.width + 1;
        const uint64 rowsPerBatch = 8191 / stride;
        for (uint64 row = 0; row < c.rows; row++) {
            ASSERT_EQ(key[row].getSize(), c.width);
            ASSERT_EQ(key[row].isInlined(), c.inlined);
            if (row > 0) {
                ASSERT_LT(compareKeys(keyBytes(keys, row - 1), keyBytes(keys, row)), 0) << row;
            }
            if (c.inlined) {
                continue;
            }
            ASSERT_EQ(key[row].getData()[c.width], '\0');
            ASSERT_EQ(std::memcmp(key[row].inlined, key[row].getData(), OrvaString::PREFIX_BYTES), 0);
            if (row % rowsPerBatch != 0) {
                ASSERT_EQ(key[row].getData(), key[row - 1].getData() + stride) << row;
            }
        }
    }
}

TEST(SortKeyTest, EmptyModifierListAndConstantNullString) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{LogicalTypeId::STRING, LogicalTypeId::INTEGER});
    Vector constantNull(Value("x"));
    constantNull.setInvalid(0);
    chunk.columns[0].reference(constantNull);
    for (uint64 row = 0; row < 3; row++) {
        chunk.setValue(1, row, Value(int32(row)));
    }
    chunk.count = 3;
    Vector keys(LogicalTypeId::STRING);
    CreateSortKey::createSortKey(chunk, {}, keys);
    for (uint64 row = 0; row < 3; row++) {
        EXPECT_EQ(keyBytes(keys, row), "");
    }
    CreateSortKey::createSortKey(chunk, {DESC}, keys);
    for (uint64 row = 0; row < 3; row++) {
        EXPECT_EQ(hex(keyBytes(keys, row)), "FE");
    }
}

TEST(SortKeyTest, UnsupportedColumnLeavesKeysUnchanged) {
    Vector keys(LogicalTypeId::STRING);
    keys.setValue(0, Value("before"));
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{LogicalTypeId::INTEGER});
    chunk.columns.emplace_back(LogicalType(LogicalTypeId::UNKNOWN), false, false);
    chunk.count = 1;
    try {
        CreateSortKey::createSortKey(chunk, {ASC, ASC}, keys);
        FAIL() << "expected an error";
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "Unsupported type in ConstructSortKey");
    }
    EXPECT_EQ(keyBytes(keys, 0), "before");
    EXPECT_THROW(CreateSortKey::createSortKey(chunk, {ASC, ASC, ASC}, keys), GenericException);
}

namespace {

// One cell of the reference model: integers of every width fit in 128 bits, floats in double.
struct Cell {
    bool null = false;
    __int128 integer = 0;
    double real = 0;
    std::string text;
};

int compareCells(PhysicalType type, const Cell& left, const Cell& right, bool descending) {
    if (left.null || right.null) {
        if (left.null && right.null) {
            return 0;
        }
        // NULLs last ascending, first descending.
        const int nullOrder = left.null ? 1 : -1;
        return descending ? -nullOrder : nullOrder;
    }
    int order;
    if (type == PhysicalType::STRING) {
        const int raw = left.text.compare(right.text);
        order = raw < 0 ? -1 : raw > 0 ? 1 : 0;
    } else if (type == PhysicalType::FLOAT || type == PhysicalType::DOUBLE) {
        order = left.real < right.real ? -1 : left.real > right.real ? 1 : 0;
    } else {
        order = left.integer < right.integer ? -1 : left.integer > right.integer ? 1 : 0;
    }
    return descending ? -order : order;
}

// Draws values from small pools so that ties, extremes, zeros and the bytes 00, 01, FE and FF
// inside strings all come up often.
struct RandomCells {
    std::mt19937_64 random;

    Cell draw(PhysicalType type, Value& value) {
        Cell cell;
        if (random() % 5 == 0) {
            cell.null = true;
            value = Value::null();
            return cell;
        }
        if (type == PhysicalType::STRING) {
            static const char alphabet[] = {'\0', '\x01', 'a', 'b', '\xfe', '\xff'};
            cell.text.resize(random() % 5);
            for (auto& c : cell.text) {
                c = alphabet[random() % sizeof(alphabet)];
            }
            value = Value(cell.text);
            return cell;
        }
        if (type == PhysicalType::FLOAT || type == PhysicalType::DOUBLE) {
            const double pool[] = {0.0, -0.0, 1.0, -1.0, 2.5, -2.5, 1e-40, -1e-300, 3e38, -3e38, INFINITY,
                                   -INFINITY};
            cell.real = pool[random() % std::size(pool)];
            if (type == PhysicalType::FLOAT) {
                const float narrow = static_cast<float>(cell.real);
                cell.real = narrow;
                value = Value(narrow);
            } else {
                value = Value(cell.real);
            }
            return cell;
        }
        visitNumericStorage(type, [&](auto zero) {
            using T = decltype(zero);
            if constexpr (std::is_integral_v<T>) {
                const T pool[] = {NumericLimits<T>::minimum(), NumericLimits<T>::maximum(), T(0), T(1), T(-1),
                                  T(NumericLimits<T>::maximum() - 1), T(NumericLimits<T>::minimum() + 1),
                                  static_cast<T>(random())};
                const T chosen = pool[random() % std::size(pool)];
                cell.integer = chosen;
                value = Value(chosen);
            }
        });
        return cell;
    }
};

} // namespace

TEST(SortKeyTest, MemoryOrderMatchesReferenceOrder) {
    const unsigned seed = 424242;
    RandomCells cells{std::mt19937_64(seed)};
    const std::vector<LogicalType> typePool = {
        LogicalTypeId::BOOLEAN,    LogicalTypeId::TINYINT,   LogicalTypeId::SMALLINT, LogicalTypeId::INTEGER,
        LogicalTypeId::BIGINT,     LogicalTypeId::UTINYINT,  LogicalTypeId::USMALLINT, LogicalTypeId::UINTEGER,
        LogicalTypeId::UBIGINT,    LogicalTypeId::FLOAT,     LogicalTypeId::DOUBLE,   LogicalTypeId::STRING,
        LogicalType::createDate(), LogicalType::createDecimal(4, 1), LogicalTypeId::HASH};
    for (int trial = 0; trial < 60; trial++) {
        const uint64 columnCount = 1 + cells.random() % 4;
        std::vector<LogicalType> types;
        std::vector<OrderModifiers> modifiers;
        for (uint64 i = 0; i < columnCount; i++) {
            types.push_back(typePool[cells.random() % typePool.size()]);
            modifiers.push_back(cells.random() % 2 ? DESC : ASC);
        }
        const uint64 rows = 150;
        DataChunk chunk;
        chunk.initialize(types);
        std::vector<std::vector<Cell>> reference(rows, std::vector<Cell>(columnCount));
        for (uint64 row = 0; row < rows; row++) {
            for (uint64 column = 0; column < columnCount; column++) {
                Value value;
                reference[row][column] = cells.draw(types[column].getPhysicalType(), value);
                chunk.setValue(column, row, value);
            }
        }
        chunk.count = rows;
        // Half of the trials read the rows through a dictionary over a shuffled selection.
        if (trial % 2 == 1) {
            SelectionVector sel(rows);
            std::vector<std::vector<Cell>> shuffled;
            for (uint64 i = 0; i < rows; i++) {
                const uint64 source = cells.random() % rows;
                sel.setIndex(i, source);
                shuffled.push_back(reference[source]);
            }
            chunk.slice(sel, rows);
            reference = std::move(shuffled);
        }
        Vector keys(LogicalTypeId::STRING);
        CreateSortKey::createSortKey(chunk, modifiers, keys);

        std::string description = "seed " + std::to_string(seed) + " trial " + std::to_string(trial) + ":";
        for (uint64 i = 0; i < columnCount; i++) {
            description += " " + types[i].toString() + (modifiers[i].isDescending() ? " DESC" : " ASC");
        }
        for (uint64 a = 0; a < rows; a++) {
            for (uint64 b = 0; b < rows; b++) {
                int expected = 0;
                for (uint64 column = 0; column < columnCount && expected == 0; column++) {
                    expected = compareCells(types[column].getPhysicalType(), reference[a][column],
                                            reference[b][column], modifiers[column].isDescending());
                }
                ASSERT_EQ(compareKeys(keyBytes(keys, a), keyBytes(keys, b)), expected)
                    << description << " rows " << a << " and " << b << ": " << hex(keyBytes(keys, a)) << " vs "
                    << hex(keyBytes(keys, b));
            }
        }
    }
}
