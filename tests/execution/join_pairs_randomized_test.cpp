// Both join families against a naive nested loop over a tiny exact model of the values: for
// every pair of key types and every comparison as the first condition, with a further
// condition on a second column pair, over random rows with NULLs, NaN, infinities, both
// zeros and the extremes of each type. The model orders numbers as exact rationals and texts
// by their bytes; NULL pairs with nothing and NaN only with "not equal".

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "execution/operators/nested_loop_join_inner.hpp"
#include "join_pairs_test_support.hpp"
#include "operations/comparison/comparison_messages.hpp"
#include "parser/predicate.hpp"

using namespace orvane;
using namespace orvane::join_test;

namespace {

constexpr uint64 SEED = 20261218;
constexpr uint64 LEFT_ROWS = 41;
constexpr uint64 RIGHT_ROWS = 33;

using int128 = __int128;

// A value of the model: NULL, NaN, an infinity, a text, or a number in thousandths.
struct RefValue {
    bool null = false;
    bool nan = false;
    int infinity = 0;
    bool negativeZero = false;
    int128 milli = 0;
    std::string text;
};

const Binop COMPARISONS[] = {Binop::EQUAL,   Binop::UNEQUAL,        Binop::LESS,
                             Binop::GREATER, Binop::LESS_OR_EQUAL, Binop::GREATER_OR_EQUAL};

const std::vector<LogicalType>& keyTypes() {
    static const std::vector<LogicalType> types = {
        LogicalTypeId::TINYINT,  LogicalTypeId::SMALLINT,         LogicalTypeId::INTEGER,
        LogicalTypeId::BIGINT,   LogicalTypeId::UTINYINT,         LogicalTypeId::USMALLINT,
        LogicalTypeId::UINTEGER, LogicalTypeId::UBIGINT,          LogicalTypeId::FLOAT,
        LogicalTypeId::DOUBLE,   LogicalType::createDecimal(4, 1), LogicalType::createDecimal(18, 3),
        LogicalTypeId::STRING};
    return types;
}

int128 wholeMilli(int128 whole) {
    return whole * 1000;
}

// Numbers near each type's edges and small ones that every type holds, in thousandths.
const std::vector<int128>& numberPool() {
    static const std::vector<int128> pool = [] {
        std::vector<int128> numbers;
        for (int128 half = -6; half <= 6; half++) {
            numbers.push_back(half * 500);
        }
        const int128 twoTo53 = int128(1) << 53;
        for (int128 whole : {int128(127), int128(128), int128(-128), int128(255), int128(256), int128(65535),
                             int128(2147483647), int128(4294967295LL), twoTo53, twoTo53 + 1,
                             int128(std::numeric_limits<int64>::max()), int128(std::numeric_limits<int64>::min()),
                             int128(std::numeric_limits<uint64>::max())}) {
            numbers.push_back(wholeMilli(whole));
        }
        numbers.push_back(1);
        return numbers;
    }();
    return pool;
}

const std::vector<std::string>& textPool() {
    static const std::vector<std::string> pool = {"", "a", "b", "abcdefghijk", "abcdefghijkl", "abcdefghijkm",
                                                  "abcdefghijklmnop"};
    return pool;
}

template <class T>
bool storeWhole(Vector& vector, uint64 row, int128 milli) {
    if (milli % 1000 != 0) {
        return false;
    }
    const int128 whole = milli / 1000;
    if (whole < int128(std::numeric_limits<T>::min()) || whole > int128(std::numeric_limits<T>::max())) {
        return false;
    }
    reinterpret_cast<T*>(vector.getData())[row] = static_cast<T>(whole);
    return true;
}

template <class T>
bool storeFloating(Vector& vector, uint64 row, const RefValue& value) {
    T stored;
    if (value.nan) {
        stored = std::numeric_limits<T>::quiet_NaN();
    } else if (value.infinity != 0) {
        stored = value.infinity * std::numeric_limits<T>::infinity();
    } else if (value.negativeZero) {
        stored = -T(0);
    } else {
        const long double exact = static_cast<long double>(value.milli) / 1000.0L;
        stored = static_cast<T>(exact);
        if (static_cast<long double>(stored) * 1000.0L != static_cast<long double>(value.milli)) {
            return false;
        }
    }
    reinterpret_cast<T*>(vector.getData())[row] = stored;
    return true;
}

template <class T>
bool storeDecimal(Vector& vector, uint64 row, int128 milli, int32 scale, int32 width) {
    int128 divisor = 1;
    for (int32 i = scale; i < 3; i++) {
        divisor *= 10;
    }
    if (milli % divisor != 0) {
        return false;
    }
    const int128 stored = milli / divisor;
    int128 limit = 1;
    for (int32 i = 0; i < width; i++) {
        limit *= 10;
    }
    if (stored >= limit || stored <= -limit) {
        return false;
    }
    reinterpret_cast<T*>(vector.getData())[row] = static_cast<T>(stored);
    return true;
}

// Writes the value into the row when the type holds it exactly.
bool store(Vector& vector, uint64 row, const RefValue& value, std::deque<std::string>& texts) {
    const LogicalType& type = vector.getType();
    if (value.null) {
        vector.setInvalid(row);
        return true;
    }
    const bool special = value.nan || value.infinity != 0 || value.negativeZero;
    if (type.id() == LogicalTypeId::STRING) {
        texts.push_back(value.text);
        reinterpret_cast<OrvaString*>(vector.getData())[row] =
            OrvaString(texts.back().data(), static_cast<uint32>(texts.back().size()));
        return true;
    }
    if (type.id() == LogicalTypeId::FLOAT) {
        return storeFloating<float>(vector, row, value);
    }
    if (type.id() == LogicalTypeId::DOUBLE) {
        return storeFloating<double>(vector, row, value);
    }
    if (special) {
        return false;
    }
    if (type.id() == LogicalTypeId::DECIMAL) {
        const int32 scale = type.decimalScale();
        return type.getPhysicalType() == PhysicalType::SMALLINT ? storeDecimal<int16>(vector, row, value.milli, scale, 4)
                                                                : storeDecimal<int64>(vector, row, value.milli, scale, 18);
    }
    switch (type.getPhysicalType()) {
    case PhysicalType::TINYINT: return storeWhole<int8>(vector, row, value.milli);
    case PhysicalType::SMALLINT: return storeWhole<int16>(vector, row, value.milli);
    case PhysicalType::INTEGER: return storeWhole<int32>(vector, row, value.milli);
    case PhysicalType::BIGINT: return storeWhole<int64>(vector, row, value.milli);
    case PhysicalType::UTINYINT: return storeWhole<uint8>(vector, row, value.milli);
    case PhysicalType::USMALLINT: return storeWhole<uint16>(vector, row, value.milli);
    case PhysicalType::UINTEGER: return storeWhole<uint32>(vector, row, value.milli);
    case PhysicalType::UBIGINT: return storeWhole<uint64>(vector, row, value.milli);
    default: return false;
    }
}

RefValue randomValue(std::mt19937_64& random, bool text) {
    RefValue value;
    const uint64 pick = random() % 16;
    if (pick == 0) {
        value.null = true;
    } else if (text) {
        value.text = textPool()[random() % textPool().size()];
    } else if (pick == 1) {
        value.nan = true;
    } else if (pick == 2) {
        value.infinity = random() % 2 == 0 ? 1 : -1;
    } else if (pick == 3) {
        value.negativeZero = true;
    } else {
        value.milli = numberPool()[random() % numberPool().size()];
    }
    return value;
}

// A column of random values the type holds exactly; rows keep their model value.
std::vector<RefValue> fillColumn(Vector& vector, uint64 count, std::mt19937_64& random, std::deque<std::string>& texts) {
    const bool text = vector.getType().id() == LogicalTypeId::STRING;
    std::vector<RefValue> values;
    for (uint64 row = 0; row < count; row++) {
        RefValue value = randomValue(random, text);
        while (!store(vector, row, value, texts)) {
            value = randomValue(random, text);
        }
        values.push_back(value);
    }
    return values;
}

// -1, 0 or 1; nothing when a NaN takes part.
std::optional<int> orderOf(const RefValue& left, const RefValue& right) {
    if (left.nan || right.nan) {
        return std::nullopt;
    }
    const int128 leftRank = left.infinity != 0 ? left.infinity : 0;
    const int128 rightRank = right.infinity != 0 ? right.infinity : 0;
    if (leftRank != rightRank) {
        return leftRank < rightRank ? -1 : 1;
    }
    if (leftRank != 0) {
        return 0;
    }
    return left.milli < right.milli ? -1 : left.milli > right.milli ? 1 : 0;
}

bool holds(Binop op, const RefValue& left, const RefValue& right, bool texts) {
    if (left.null || right.null) {
        return false;
    }
    std::optional<int> order;
    if (texts) {
        const int bytes = left.text.compare(right.text);
        order = bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
    } else {
        order = orderOf(left, right);
    }
    if (!order) {
        return op == Binop::UNEQUAL;
    }
    switch (op) {
    case Binop::EQUAL: return *order == 0;
    case Binop::UNEQUAL: return *order != 0;
    case Binop::LESS: return *order < 0;
    case Binop::GREATER: return *order > 0;
    case Binop::LESS_OR_EQUAL: return *order <= 0;
    default: return *order >= 0;
    }
}

// Columns: the first key, the second key and the row's number.
struct Side {
    DataChunk chunk;
    std::vector<RefValue> first;
    std::vector<RefValue> second;
};

Side randomSide(const LogicalType& type, uint64 count, std::mt19937_64& random, std::deque<std::string>& texts) {
    Side side;
    side.chunk.initialize({type, type, LogicalType(LogicalTypeId::BIGINT)});
    side.first = fillColumn(side.chunk.columns[0], count, random, texts);
    side.second = fillColumn(side.chunk.columns[1], count, random, texts);
    for (uint64 row = 0; row < count; row++) {
        side.chunk.setValue(2, row, Value(static_cast<int64>(row)));
    }
    side.chunk.count = count;
    return side;
}

std::set<Pair> expectedPairs(const Side& left, const Side& right, Binop first, Binop next, bool texts) {
    std::set<Pair> pairs;
    for (uint64 l = 0; l < left.first.size(); l++) {
        for (uint64 r = 0; r < right.first.size(); r++) {
            if (holds(first, left.first[l], right.first[r], texts) && holds(next, left.second[l], right.second[r], texts)) {
                pairs.insert({l, r});
            }
        }
    }
    return pairs;
}

std::vector<Pair> nestedLoopPairs(Side& left, Side& right, const std::vector<Expression>& conditions) {
    std::vector<Pair> pairs;
    uint64 leftPos = 0;
    uint64 rightPos = 0;
    while (true) {
        SelectionVector leftSel(STANDARD_VECTOR_SIZE);
        SelectionVector rightSel(STANDARD_VECTOR_SIZE);
        const uint64 n = NestedLoopJoinInner::execute(leftPos, rightPos, left.chunk, right.chunk, leftSel, rightSel,
                                                      conditions);
        for (uint64 i = 0; i < n; i++) {
            pairs.emplace_back(leftSel.getIndex(i), rightSel.getIndex(i));
        }
        if (n == 0 && rightPos >= right.chunk.count) {
            return pairs;
        }
    }
}

std::string pairText(const LogicalType& left, const LogicalType& right, Binop first, Binop next) {
    return left.toString() + " " + getBinopStr(first) + " " + right.toString() + ", then " + getBinopStr(next);
}

bool comparable(const LogicalType& left, const LogicalType& right) {
    return (left.id() == LogicalTypeId::STRING) == (right.id() == LogicalTypeId::STRING);
}

TEST(JoinPairsRandomizedTest, BothFamiliesMatchANaiveNestedLoop) {
    std::mt19937_64 random(SEED);
    Predicate predicate("b", 3);
    uint64 round = 0;
    for (const LogicalType& leftType : keyTypes()) {
        for (const LogicalType& rightType : keyTypes()) {
            for (Binop first : COMPARISONS) {
                const Binop next = COMPARISONS[round++ % 6];
                SCOPED_TRACE("seed " + std::to_string(SEED) + ": " + pairText(leftType, rightType, first, next));
                std::deque<std::string> textStorage;
                Side left = randomSide(leftType, LEFT_ROWS, random, textStorage);
                Side right = randomSide(rightType, RIGHT_ROWS, random, textStorage);
                std::vector<Expression> conditions = {Expression::generateExpression(first, 0, 0),
                                                      Expression::generateExpression(next, 1, 1)};
                const std::vector<JoinCondition> pairConditions = {{0, 0, first}, {1, 1, next}};
                JoinHashTable table(&predicate, {0}, {1, 2}, RIGHT_ROWS);
                std::vector<DataChunk> build;
                build.emplace_back();
                build.back().initAndReference(right.chunk);
                build.back().count = right.chunk.count;
                buildTable(table, build);
                const bool bucketed = first == Binop::EQUAL;

                if (!comparable(leftType, rightType)) {
                    EXPECT_THROW(nestedLoopPairs(left, right, conditions), NotImplementedException);
                    Vector hashes(LogicalType(LogicalTypeId::HASH));
                    EXPECT_THROW(probeAll(table, left.chunk, hashes, pairConditions, false), NotImplementedException);
                    continue;
                }
                const bool texts = leftType.id() == LogicalTypeId::STRING;
                const std::set<Pair> expected = expectedPairs(left, right, first, next, texts);

                const std::vector<Pair> loop = nestedLoopPairs(left, right, conditions);
                EXPECT_EQ(std::set<Pair>(loop.begin(), loop.end()), expected);
                EXPECT_EQ(loop.size(), expected.size());
                // Right row outer, left row inner.
                EXPECT_TRUE(std::is_sorted(loop.begin(), loop.end(), [](const Pair& a, const Pair& b) {
                    return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first);
                }));

                Vector hashes = probeHashes(table, left.chunk, {0});
                const ProbeRun probed = probeAll(table, left.chunk, hashes, pairConditions, bucketed);
                // The table numbers its rows bucket by bucket: its row-number column names the right row.
                std::vector<Pair> hashPairs;
                for (const auto& [probeRow, buildRow] : probed.pairs) {
                    hashPairs.emplace_back(
                        probeRow, table.getDataChunk().getValue(2, buildRow).getValueUnsafe<int64>());
                }
                EXPECT_EQ(std::set<Pair>(hashPairs.begin(), hashPairs.end()), expected);
                EXPECT_EQ(hashPairs.size(), expected.size());
                // Probe row outer; no batch beyond 1024 pairs.
                EXPECT_TRUE(std::is_sorted(probed.pairs.begin(), probed.pairs.end(),
                                           [](const Pair& a, const Pair& b) { return a.first < b.first; }));
                EXPECT_LE(*std::max_element(probed.batches.begin(), probed.batches.end()), JOIN_BATCH_PAIRS);
            }
        }
    }
}

} // namespace
