#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "core/date.hpp"
#include "core/vector.hpp"
#include "planner/filters/conjunction_filter.hpp"
#include "planner/filters/constant_filter.hpp"
#include "planner/filters/numeric_statistics.hpp"
#include "planner/filters/string_statistics.hpp"
#include "planner/filters/table_filter_set.hpp"
#include "planner/filters/validity_statistics.hpp"
#include "planner_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

// A column of the values, NULL where the value is NULL.
Vector columnOf(const LogicalType& type, const std::vector<Value>& values) {
    Vector vector(type, STANDARD_VECTOR_SIZE);
    for (size_t i = 0; i < values.size(); i++) {
        if (values[i].isNull()) {
            vector.setInvalid(i);
        } else {
            vector.setValue(i, values[i]);
        }
    }
    return vector;
}

// The rows a filter keeps of a column whose every row is considered, as a string of 0 and 1.
std::string keptRows(const TableFilter& filter, const LogicalType& type, const std::vector<Value>& values) {
    Vector vector = columnOf(type, values);
    FilterMask mask;
    mask.set();
    filter.filterRows(vector, values.size(), mask);
    std::string kept;
    for (size_t i = 0; i < values.size(); i++) {
        kept += mask.test(i) ? '1' : '0';
    }
    return kept;
}

std::unique_ptr<TableFilter> constantFilter(Binop comparison, Value constant) {
    return std::make_unique<ConstantFilter>(comparison, std::move(constant));
}

} // namespace

TEST(TableFilterTest, FiltersOfOneColumnShareOneConjunction) {
    TableFilterSet set;
    set.pushFilter(2, constantFilter(Binop::GREATER, Value(int32(1))));
    set.pushFilter(2, constantFilter(Binop::LESS, Value(int32(5))));
    set.pushFilter(0, constantFilter(Binop::EQUAL, Value("a")));
    set.pushFilter(2, constantFilter(Binop::UNEQUAL, Value(int32(3))));
    ASSERT_EQ(set.filters.size(), 2u);
    EXPECT_EQ(set.filters.at(2)->kind, TableFilterType::CONJUNCTION_AND);
    EXPECT_EQ(set.filters.at(2)->toString("c"), "c > 1 AND c < 5 AND c != 3");
    EXPECT_EQ(set.filters.at(0)->toString("s"), "s == a");
    EXPECT_EQ(keptRows(*set.filters.at(2), LogicalTypeId::INTEGER,
                       {Value(int32(1)), Value(int32(2)), Value(int32(3)), Value(int32(4)), Value(int32(5))}),
              "01010");

    ConjunctionAndFilter same;
    same.childFilters.push_back(constantFilter(Binop::GREATER, Value(int32(1))));
    same.childFilters.push_back(constantFilter(Binop::LESS, Value(int32(5))));
    same.childFilters.push_back(constantFilter(Binop::UNEQUAL, Value(int32(3))));
    EXPECT_TRUE(same.equals(*set.filters.at(2)));
    same.childFilters.pop_back();
    EXPECT_FALSE(same.equals(*set.filters.at(2)));
    EXPECT_FALSE(same.equals(*set.filters.at(0)));
    EXPECT_TRUE(ConjunctionOrFilter().equals(ConjunctionOrFilter()));
    EXPECT_FALSE(ConstantFilter(Binop::EQUAL, Value(int32(1))).equals(ConstantFilter(Binop::EQUAL, Value(int64(1)))));
}

TEST(TableFilterTest, StatisticsChecks) {
    struct Case {
        Binop comparison;
        Value constant;
        Value min;
        Value max;
        PruneResult expected;
    };
    const std::vector<Case> cases = {
        {Binop::EQUAL, Value(int32(5)), Value(int32(5)), Value(int32(5)), PruneResult::ALL_PASS},
        {Binop::EQUAL, Value(int32(5)), Value(int32(6)), Value(int32(9)), PruneResult::NONE_PASS},
        {Binop::UNEQUAL, Value(int32(5)), Value(int32(5)), Value(int32(5)), PruneResult::NONE_PASS},
        // Constants of other storage convert when the column type holds them exactly.
        {Binop::EQUAL, Value(uint8(5)), Value(int32(5)), Value(int32(5)), PruneResult::ALL_PASS},
        {Binop::GREATER, Value(7.0), Value(int32(3)), Value(int32(7)), PruneResult::NONE_PASS},
        // Inexact constants prune nothing: 2.5 is no INTEGER, 300 no TINYINT-range value of a
        // UTINYINT column, -1 no unsigned value.
        {Binop::EQUAL, Value(2.5), Value(int32(2)), Value(int32(2)), PruneResult::SOME_MAY_PASS},
        {Binop::GREATER_OR_EQUAL, Value(2.5), Value(int32(2)), Value(int32(2)), PruneResult::SOME_MAY_PASS},
        {Binop::GREATER, Value(int32(300)), Value(uint8(1)), Value(uint8(9)), PruneResult::SOME_MAY_PASS},
        {Binop::LESS, Value(int8(-1)), Value(uint32(0)), Value(uint32(9)), PruneResult::SOME_MAY_PASS},
        // Text does not convert to a number and raises nothing.
        {Binop::EQUAL, Value("5"), Value(int32(1)), Value(int32(3)), PruneResult::SOME_MAY_PASS},
        {Binop::EQUAL, Value::null(), Value(int32(1)), Value(int32(3)), PruneResult::SOME_MAY_PASS},
        {Binop::ASSIGN, Value(int32(9)), Value(int32(1)), Value(int32(3)), PruneResult::SOME_MAY_PASS},
    };
    for (const auto& c : cases) {
        NumericStatistics statistics(LogicalType(physicalTypeToLogicalType(c.min.getPhysicalType())), c.min, c.max);
        EXPECT_EQ(ConstantFilter(c.comparison, c.constant.clone()).checkStatistics(statistics), c.expected)
            << getBinopStr(c.comparison) << " " << c.constant.toString() << " over [" << c.min.toString() << ", "
            << c.max.toString() << "]";
    }

    NumericStatistics allNull(LogicalTypeId::INTEGER, Value(int32(1)), Value(int32(3)));
    allNull.validityStats = std::make_unique<ValidityStatistics>(true, false);
    EXPECT_EQ(ConstantFilter(Binop::UNEQUAL, Value(int32(2))).checkStatistics(allNull), PruneResult::NONE_PASS);

    StringStatistics strings(LogicalTypeId::STRING);
    strings.update(OrvaString("yy"));
    EXPECT_EQ(ConstantFilter(Binop::EQUAL, Value("zz")).checkStatistics(strings), PruneResult::NONE_PASS);
    EXPECT_EQ(ConstantFilter(Binop::EQUAL, Value(int32(5))).checkStatistics(strings), PruneResult::SOME_MAY_PASS);

    NumericStatistics dates(LogicalType::createDate(), Value(Date::fromString("2020-01-01")),
                            Value(Date::fromString("2020-01-30")));
    EXPECT_EQ(ConstantFilter(Binop::GREATER_OR_EQUAL, Value("2020-01-31")).checkStatistics(dates), PruneResult::NONE_PASS);
    EXPECT_EQ(ConstantFilter(Binop::GREATER_OR_EQUAL, Value("no date")).checkStatistics(dates),
              PruneResult::SOME_MAY_PASS);
    NumericStatistics timestamps(LogicalType::createTimestamp(), Value(int64(0)), Value(int64(10)));
    EXPECT_EQ(ConstantFilter(Binop::GREATER, Value(int64(20))).checkStatistics(timestamps), PruneResult::SOME_MAY_PASS);
    BaseStatistics unknown(LogicalTypeId::INTEGER);
    EXPECT_EQ(ConstantFilter(Binop::GREATER, Value(int32(20))).checkStatistics(unknown), PruneResult::SOME_MAY_PASS);
}

TEST(TableFilterTest, ConjunctionsCombineTheirChildren) {
    NumericStatistics statistics(LogicalTypeId::INTEGER, Value(int32(3)), Value(int32(7)));
    ConjunctionAndFilter conjunction;
    EXPECT_EQ(conjunction.checkStatistics(statistics), PruneResult::ALL_PASS);
    conjunction.childFilters.push_back(constantFilter(Binop::GREATER, Value(int32(1))));
    EXPECT_EQ(conjunction.checkStatistics(statistics), PruneResult::ALL_PASS);
    conjunction.childFilters.push_back(constantFilter(Binop::LESS, Value(int32(5))));
    EXPECT_EQ(conjunction.checkStatistics(statistics), PruneResult::SOME_MAY_PASS);
    conjunction.childFilters.push_back(constantFilter(Binop::GREATER, Value(int32(8))));
    EXPECT_EQ(conjunction.checkStatistics(statistics), PruneResult::NONE_PASS);

    ConjunctionOrFilter either;
    EXPECT_EQ(either.checkStatistics(statistics), PruneResult::NONE_PASS);
    either.childFilters.push_back(constantFilter(Binop::GREATER, Value(int32(8))));
    either.childFilters.push_back(constantFilter(Binop::GREATER, Value(int32(1))));
    EXPECT_EQ(either.checkStatistics(statistics), PruneResult::ALL_PASS);
    EXPECT_EQ(either.toString("c"), "c > 8 OR c > 1");

    // A row passes an OR when it passes some child.
    ConjunctionOrFilter ends;
    ends.childFilters.push_back(constantFilter(Binop::LESS, Value(int32(2))));
    ends.childFilters.push_back(constantFilter(Binop::GREATER, Value(int32(4))));
    EXPECT_EQ(keptRows(ends, LogicalTypeId::INTEGER,
                       {Value(int32(1)), Value(int32(3)), Value(int32(5)), Value::null()}),
              "1011");
}

TEST(TableFilterTest, RowsOfEachColumnKind) {
    struct Case {
        std::string name;
        LogicalType type;
        std::vector<Value> values;
        Binop comparison;
        Value constant;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"integer", LogicalTypeId::INTEGER, {Value(int32(1)), Value(int32(5)), Value::null(), Value(int32(9))},
         Binop::GREATER, Value(uint8(4)), "0111"},
        {"all NULL", LogicalTypeId::INTEGER, {Value::null(), Value::null()}, Binop::EQUAL, Value(int32(1)), "11"},
        {"inexact fraction", LogicalTypeId::INTEGER, {Value(int32(1)), Value(int32(3))}, Binop::GREATER, Value(2.5),
         "11"},
        {"exact fraction", LogicalTypeId::INTEGER, {Value(int32(1)), Value(int32(3))}, Binop::GREATER, Value(2.0),
         "01"},
        {"out of range", LogicalTypeId::TINYINT, {Value(int8(1)), Value(int8(100))}, Binop::LESS, Value(int32(300)),
         "11"},
        {"negative for unsigned", LogicalTypeId::UBIGINT, {Value(uint64(0)), Value(uint64(5))}, Binop::GREATER,
         Value(int8(-1)), "11"},
        {"double column", LogicalTypeId::DOUBLE, {Value(0.5), Value(std::nan("")), Value(2.5)}, Binop::UNEQUAL,
         Value(0.5), "011"},
        {"double NaN fails", LogicalTypeId::DOUBLE, {Value(0.5), Value(std::nan(""))}, Binop::LESS_OR_EQUAL,
         Value(1.0), "10"},
        {"string less", LogicalTypeId::STRING, {Value("a"), Value("ab"), Value("b"), Value("ba")}, Binop::LESS,
         Value("b"), "1100"},
        {"string equal", LogicalTypeId::STRING, {Value("ab"), Value("abc")}, Binop::EQUAL, Value("ab"), "10"},
        {"string against number", LogicalTypeId::STRING, {Value("1"), Value("2")}, Binop::EQUAL, Value(int32(1)),
         "11"},
        {"number against string", LogicalTypeId::INTEGER, {Value(int32(1)), Value(int32(2))}, Binop::EQUAL,
         Value("1"), "11"},
        // A DECIMAL compares with the constant in its own units, whatever the constant's storage.
        {"decimal, integer constant", LogicalType::createDecimal(9, 2), {Value(int32(3)), Value(int32(300))},
         Binop::EQUAL, Value(int32(3)), "01"},
        {"decimal, bigint constant", LogicalType::createDecimal(9, 2), {Value(int32(3)), Value(int32(300))},
         Binop::EQUAL, Value(int64(3)), "01"},
        {"decimal, exact fraction", LogicalType::createDecimal(9, 2), {Value(int32(249)), Value(int32(250))},
         Binop::GREATER_OR_EQUAL, Value(2.5), "01"},
        {"decimal, inexact fraction", LogicalType::createDecimal(9, 2), {Value(int32(255)), Value(int32(256))},
         Binop::EQUAL, Value(2.555), "11"},
        {"decimal, too wide", LogicalType::createDecimal(4, 2), {Value(int16(1))}, Binop::LESS,
         Value(int32(100000)), "1"},
        {"date", LogicalType::createDate(),
         {Value(Date::fromString("2020-01-30")), Value(Date::fromString("2020-01-31"))}, Binop::EQUAL,
         Value("2020-01-31"), "01"},
        {"no date", LogicalType::createDate(), {Value(int32(1))}, Binop::EQUAL, Value("soon"), "1"},
        {"timestamp", LogicalType::createTimestamp(), {Value(int64(1))}, Binop::EQUAL, Value(int64(2)), "1"},
        {"no comparison", LogicalTypeId::INTEGER, {Value(int32(1))}, Binop::IS_NULL, Value(int32(2)), "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keptRows(ConstantFilter(c.comparison, c.constant.clone()), c.type, c.values), c.kept) << c.name;
    }
}

TEST(TableFilterTest, OnlyConsideredRowsAreTested) {
    Vector vector = columnOf(LogicalTypeId::INTEGER, {Value(int32(1)), Value(int32(2)), Value(int32(3))});
    FilterMask mask;
    mask.set(0);
    mask.set(2);
    ConstantFilter(Binop::GREATER, Value(int32(1))).filterRows(vector, 3, mask);
    EXPECT_FALSE(mask.test(0));
    EXPECT_FALSE(mask.test(1));
    EXPECT_TRUE(mask.test(2));
    // A constant column is read through its one value.
    Vector constant(Value(int32(7)));
    FilterMask all;
    all.set();
    ConstantFilter(Binop::LESS, Value(int32(5))).filterRows(constant, STANDARD_VECTOR_SIZE, all);
    EXPECT_TRUE(all.none());
}

namespace {

long double exactValue(const Value& value) {
    switch (value.getPhysicalType()) {
    case PhysicalType::TINYINT: return value.getValueUnsafe<int8>();
    case PhysicalType::SMALLINT: return value.getValueUnsafe<int16>();
    case PhysicalType::INTEGER: return value.getValueUnsafe<int32>();
    case PhysicalType::BIGINT: return value.getValueUnsafe<int64>();
    case PhysicalType::UTINYINT: return value.getValueUnsafe<uint8>();
    case PhysicalType::USMALLINT: return value.getValueUnsafe<uint16>();
    case PhysicalType::UINTEGER: return value.getValueUnsafe<uint32>();
    case PhysicalType::UBIGINT: return value.getValueUnsafe<uint64>();
    case PhysicalType::FLOAT: return value.getValueUnsafe<float>();
    default: return value.getValueUnsafe<double>();
    }
}

bool exactlyPasses(long double row, Binop comparison, long double constant) {
    switch (comparison) {
    case Binop::EQUAL: return row == constant;
    case Binop::UNEQUAL: return row != constant;
    case Binop::LESS: return row < constant;
    case Binop::GREATER: return row > constant;
    case Binop::LESS_OR_EQUAL: return row <= constant;
    default: return row >= constant;
    }
}

// A random value of a storage type: mostly near zero, sometimes at the edges of the type.
Value randomValue(std::mt19937_64& random, PhysicalType type) {
    const int64 near = static_cast<int64>(random() % 21) - 10;
    const bool edge = random() % 5 == 0;
    const bool high = random() % 2 == 0;
    auto pick = [&](auto zero) -> Value {
        using T = decltype(zero);
        if (edge) {
            return Value(high ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest());
        }
        if constexpr (std::is_floating_point_v<T>) {
            return Value(static_cast<T>(near) + (random() % 2 == 0 ? T(0) : T(0.5)));
        } else {
            return Value(std::is_signed_v<T> || near >= 0 ? static_cast<T>(near) : static_cast<T>(-near));
        }
    };
    switch (type) {
    case PhysicalType::TINYINT: return pick(int8(0));
    case PhysicalType::SMALLINT: return pick(int16(0));
    case PhysicalType::INTEGER: return pick(int32(0));
    case PhysicalType::BIGINT: return pick(int64(0));
    case PhysicalType::UTINYINT: return pick(uint8(0));
    case PhysicalType::USMALLINT: return pick(uint16(0));
    case PhysicalType::UINTEGER: return pick(uint32(0));
    case PhysicalType::UBIGINT: return pick(uint64(0));
    case PhysicalType::FLOAT: return pick(float(0));
    default: return pick(double(0));
    }
}

} // namespace

// Against exact comparison of the values: a filter never drops a row that passes, keeps only
// passing rows when the column type holds the constant, and statistics never prune data that
// holds a passing row.
TEST(TableFilterTest, RandomColumnsAgreeWithExactComparison) {
    const uint64 seed = 99173;
    std::mt19937_64 random(seed);
    const PhysicalType types[] = {PhysicalType::TINYINT,  PhysicalType::SMALLINT,  PhysicalType::INTEGER,
                                  PhysicalType::BIGINT,   PhysicalType::UTINYINT,  PhysicalType::USMALLINT,
                                  PhysicalType::UINTEGER, PhysicalType::UBIGINT,   PhysicalType::FLOAT,
                                  PhysicalType::DOUBLE};
    const Binop comparisons[] = {Binop::EQUAL,   Binop::UNEQUAL,       Binop::LESS,
                                 Binop::GREATER, Binop::LESS_OR_EQUAL, Binop::GREATER_OR_EQUAL};
    for (int round = 0; round < 3000; round++) {
        const PhysicalType columnType = types[random() % 10];
        const PhysicalType constantType = types[random() % 10];
        const Binop comparison = comparisons[random() % 6];
        const Value constant = randomValue(random, constantType);
        const LogicalType type(physicalTypeToLogicalType(columnType));

        std::vector<Value> values;
        NumericStatistics statistics(type);
        statistics.validityStats->hasNull = false;
        statistics.validityStats->hasNoNull = false;
        for (int i = static_cast<int>(1 + random() % 6); i > 0; i--) {
            if (random() % 6 == 0) {
                values.push_back(Value::null());
                statistics.validityStats->hasNull = true;
                continue;
            }
            values.push_back(randomValue(random, columnType));
            statistics.validityStats->hasNoNull = true;
            if (values.back() < statistics.min) {
                statistics.min = values.back().clone();
            }
            if (values.back() > statistics.max) {
                statistics.max = values.back().clone();
            }
        }

        ConstantFilter filter(comparison, constant.clone());
        const std::string kept = keptRows(filter, type, values);
        const PruneResult pruned = filter.checkStatistics(statistics);
        Value converted;
        const bool exact = constant.tryCastAs(type, converted) && exactValue(converted) == exactValue(constant);
        const std::string context = "seed " + std::to_string(seed) + " round " + std::to_string(round) + ": " +
                                    type.toString() + " " + getBinopStr(comparison) + " " + constant.toString();
        bool anyPasses = false;
        bool allPass = true;
        for (size_t i = 0; i < values.size(); i++) {
            if (values[i].isNull()) {
                EXPECT_EQ(kept[i], '1') << context;
                continue;
            }
            const bool passes = exactlyPasses(exactValue(values[i]), comparison, exactValue(constant));
            anyPasses = anyPasses || passes;
            allPass = allPass && passes;
            if (passes || !exact) {
                EXPECT_EQ(kept[i], '1') << context << " row " << values[i].toString();
            } else {
                EXPECT_EQ(kept[i], '0') << context << " row " << values[i].toString();
            }
        }
        if (pruned == PruneResult::NONE_PASS) {
            EXPECT_FALSE(anyPasses) << context;
        }
        if (pruned == PruneResult::ALL_PASS) {
            EXPECT_TRUE(allPass) << context;
        }
    }
}
