#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "execution/functions/aggregate_function.hpp"
#include "execution/hash_tables/aggregate_prl_hash_table.hpp"
#include "execution/aggregates/aggregate_registration.hpp"
#include "execution/functions/function_register.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct ValueCase {
    const char* function;
    LogicalType argument;
    std::vector<Value> inputs;
    // Value::null() for a NULL result.
    Value expected;
};

class AggregateFunctionValuesTest : public ::testing::Test {
protected:
    AggregateFunctionValuesTest() { registerAggregateFunctions(functions); }

    AggregateFunction& function(const char* name, const LogicalType& argument) {
        return static_cast<AggregateFunction&>(*functions.getFunction(name, {argument}));
    }

    // The aggregate of the values through the state kernels of an ungrouped table, which skip
    // NULL inputs.
    Value aggregate(AggregateFunction& aggregate, const LogicalType& argument, const std::vector<Value>& inputs) {
        TableTestBuffers buffers;
        std::vector<AggregateFunction*> aggregates = {&aggregate};
        AggregatePRLHashTable table(buffers.bufferManager, {}, 2, false, aggregates);
        DataChunk chunk;
        chunk.initialize({argument});
        for (uint64 i = 0; i < inputs.size(); i++) {
            chunk.setValue(0, i, inputs[i]);
        }
        chunk.count = inputs.size();
        table.addChunk(chunk);
        Vector result(aggregate.returnType, uint64(1));
        table.fetchAggregates(result, 0);
        return result.getValue(0);
    }

    FunctionRegister functions;
};

std::string text(const Value& value) { return value.isNull() ? "NULL" : value.toString(); }

TEST_F(AggregateFunctionValuesTest, ResultsOverValues) {
    const Value null = Value::null();
    const int64 maxBigint = std::numeric_limits<int64>::max();
    const uint64 maxUbigint = std::numeric_limits<uint64>::max();
    const uint64 high = uint64(1) << 63;
    const std::string longA = "abcdefghijklmnopqrstuvwxyz";
    const std::vector<ValueCase> cases = {
        {"#sum", LogicalTypeId::BIGINT, {int64(1), null, int64(2)}, int64(3)},
        {"#sum", LogicalTypeId::BIGINT, {null, null}, null},
        {"#sum", LogicalTypeId::BIGINT, {int64(0), int64(0)}, int64(0)},
        {"#sum", LogicalTypeId::TINYINT, {int8(100), int8(100)}, int64(200)},
        {"#sum", LogicalTypeId::UTINYINT, {uint8(200), uint8(100)}, uint64(300)},
        {"#sum", LogicalTypeId::BIGINT, {maxBigint, int64(1)}, std::numeric_limits<int64>::min()},
        {"#sum", LogicalTypeId::BIGINT, {std::numeric_limits<int64>::min(), int64(-1)}, maxBigint},
        {"#sum", LogicalTypeId::UBIGINT, {maxUbigint, uint64(1)}, uint64(0)},
        {"#sum", LogicalTypeId::FLOAT, {float(16777216.0f), float(1.0f)}, float(16777216.0f)},
        {"#sum", LogicalTypeId::DOUBLE, {1.0, NaN, 2.0}, NaN},
        {"#min", LogicalTypeId::UBIGINT, {uint64(1), high}, uint64(1)},
        {"#max", LogicalTypeId::UBIGINT, {uint64(1), high}, high},
        {"#min", LogicalTypeId::TINYINT, {int8(-5), null, int8(3)}, int64(-5)},
        {"#max", LogicalTypeId::BIGINT, {null, null}, null},
        {"#min", LogicalTypeId::STRING, {"abc", "ab", "b"}, "ab"},
        {"#max", LogicalTypeId::STRING, {"ab", "abc", "b"}, "b"},
        {"#max", LogicalTypeId::STRING, {"zzz", "\xC3\xA9"}, "\xC3\xA9"},
        {"#min", LogicalTypeId::STRING, {longA, "abc", null}, "abc"},
        {"#max", LogicalTypeId::STRING, {"abc", longA}, longA},
        // NaN ranks above every number, whatever the order of the inputs.
        {"#min", LogicalTypeId::DOUBLE, {1.0, NaN, 2.0}, 1.0},
        {"#min", LogicalTypeId::DOUBLE, {NaN, 2.0, 1.0}, 1.0},
        {"#max", LogicalTypeId::DOUBLE, {1.0, NaN, 2.0}, NaN},
        {"#max", LogicalTypeId::DOUBLE, {2.0, 1.0, NaN}, NaN},
        {"#min", LogicalTypeId::DOUBLE, {NaN, NaN}, NaN},
        {"#min", LogicalTypeId::DOUBLE, {0.0, -0.0}, -0.0},
        {"#max", LogicalTypeId::DOUBLE, {-0.0, 0.0}, 0.0},
        {"#count", LogicalTypeId::BIGINT, {int64(5), null, int64(7)}, uint64(2)},
        {"#count", LogicalTypeId::STRING, {null, null}, uint64(0)},
        {"#count", LogicalTypeId::BOOLEAN, {null, uint8(1), uint8(0)}, uint64(2)},
        {"#avg", LogicalTypeId::BIGINT, {int64(1), null, int64(2)}, 1.5},
        {"#avg", LogicalTypeId::BIGINT, {null}, null},
        {"#avg", LogicalTypeId::BIGINT, {maxBigint, maxBigint}, double(maxBigint)},
        {"#avg", LogicalTypeId::UBIGINT, {high, high}, double(high)},
        {"#avg", LogicalTypeId::FLOAT, {float(0.1f)}, double(0.1f)},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " over " + c.argument.toString());
        Value result = aggregate(function(c.function, c.argument), c.argument, c.inputs);
        EXPECT_EQ(text(result), text(c.expected));
        if (!c.expected.isNull() && c.expected.getPhysicalType() == PhysicalType::DOUBLE) {
            // The text does not show the sign of a zero.
            EXPECT_EQ(std::signbit(result.getValueUnsafe<double>()), std::signbit(c.expected.getValueUnsafe<double>()));
        }
    }
}

// The callbacks applied to states at odd addresses, as in rows: a state is read and written
// through its bytes wherever the row layout puts it.
struct RawAggregate {
    explicit RawAggregate(AggregateFunction& function) : function(function) {}

    data_ptr_t fresh() {
        states.emplace_back(function.stateSize() + 1);
        data_ptr_t state = states.back().data() + 1;
        function.stateInitialize(state);
        return state;
    }
    template <class T>
    void update(data_ptr_t state, T value) {
        uint8 input[sizeof(T) + 1];
        std::memcpy(input + 1, &value, sizeof(T));
        function.stateUpdate(input + 1, state);
    }
    template <class T>
    std::optional<T> finalize(data_ptr_t state) {
        T result;
        if (!function.stateFinalize(state, reinterpret_cast<data_ptr_t>(&result))) {
            return std::nullopt;
        }
        return result;
    }

    AggregateFunction& function;
    std::vector<std::vector<uint8>> states;
};

// DECIMAL inputs aggregate their stored integers; the average divides by 10^scale at the end.
TEST_F(AggregateFunctionValuesTest, DecimalsUseTheirStoredIntegers) {
    const LogicalType cents = LogicalType::createDecimal(9, 2);
    RawAggregate sum(function("#sum", cents));
    RawAggregate avg(function("#avg", cents));
    RawAggregate max(function("#max", LogicalType::createDecimal(4, 2)));
    data_ptr_t sumState = sum.fresh();
    data_ptr_t avgState = avg.fresh();
    data_ptr_t maxState = max.fresh();
    for (int32 stored : {125, 150}) {
        sum.update(sumState, stored);
        avg.update(avgState, stored);
        max.update(maxState, int16(stored));
    }
    EXPECT_EQ(sum.finalize<int64>(sumState), 275);
    EXPECT_EQ(avg.finalize<double>(avgState), 137.5 / 100.0);
    EXPECT_EQ(max.finalize<int64>(maxState), 150);

    RawAggregate tiny(function("#avg", LogicalType::createDecimal(18, 18)));
    data_ptr_t tinyState = tiny.fresh();
    tiny.update(tinyState, int64(3));
    EXPECT_EQ(tiny.finalize<double>(tinyState), 3.0 / 1e18);
}

// Empty states: combining one changes nothing, finalising one gives NULL (0 for a count), and
// finalising twice gives the same value.
TEST_F(AggregateFunctionValuesTest, EmptyStatesAndRepeatedFinalisation) {
    const LogicalType bigint(LogicalTypeId::BIGINT);
    for (const char* name : {"#sum", "#min", "#max", "#avg", "#count"}) {
        SCOPED_TRACE(name);
        RawAggregate raw(function(name, bigint));
        data_ptr_t empty = raw.fresh();
        data_ptr_t set = raw.fresh();
        raw.update(set, int64(4));
        raw.update(set, int64(8));
        data_ptr_t copy = raw.fresh();
        raw.function.stateCombine(set, copy);
        raw.function.stateCombine(empty, set);
        raw.function.stateCombine(empty, copy);
        const bool isCount = std::string(name) == "#count";
        if (isCount) {
            EXPECT_EQ(raw.finalize<uint64>(empty), 0u);
            EXPECT_EQ(raw.finalize<uint64>(set), raw.finalize<uint64>(copy));
        } else if (std::string(name) == "#avg") {
            EXPECT_EQ(raw.finalize<double>(empty), std::nullopt);
            EXPECT_EQ(raw.finalize<double>(set), 6.0);
            EXPECT_EQ(raw.finalize<double>(set), raw.finalize<double>(copy));
        } else {
            EXPECT_EQ(raw.finalize<int64>(empty), std::nullopt);
            EXPECT_EQ(raw.finalize<int64>(set), raw.finalize<int64>(copy));
            EXPECT_EQ(raw.finalize<int64>(set), raw.finalize<int64>(set));
        }
    }
}

// Minimum and maximum of doubles with NaN, zeros of both signs and repeats do not depend on
// how the values are split over states nor on the order of the combines.
TEST_F(AggregateFunctionValuesTest, FloatExtremaIgnoreSplitAndOrder) {
    const LogicalType type(LogicalTypeId::DOUBLE);
    const std::vector<double> pool = {NaN, -0.0, 0.0, 1.5, -2.0, 1.5, std::numeric_limits<double>::infinity()};
    for (const char* name : {"#min", "#max"}) {
        std::mt19937_64 random(17);
        std::optional<uint64> reference;
        for (int round = 0; round < 200; round++) {
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round) + " seed 17");
            RawAggregate raw(function(name, type));
            std::vector<data_ptr_t> parts = {raw.fresh(), raw.fresh(), raw.fresh()};
            std::vector<double> values = pool;
            std::shuffle(values.begin(), values.end(), random);
            for (double value : values) {
                raw.update(parts[random() % parts.size()], value);
            }
            std::shuffle(parts.begin(), parts.end(), random);
            raw.function.stateCombine(parts[1], parts[0]);
            raw.function.stateCombine(parts[2], parts[0]);
            const double result = *raw.finalize<double>(parts[0]);
            uint64 bits;
            std::memcpy(&bits, &result, sizeof(bits));
            if (!reference) {
                reference = bits;
            }
            EXPECT_EQ(bits, *reference);
        }
    }
}

} // namespace
