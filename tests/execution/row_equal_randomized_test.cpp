#include <gtest/gtest.h>

#include <random>

#include "key_match_support.hpp"

using namespace orvane;

namespace {

using RowEqualRandomizedTest = RowTest;

std::vector<LogicalType> keyTypes() {
    using enum LogicalTypeId;
    return {TINYINT,
            SMALLINT,
            INTEGER,
            BIGINT,
            UTINYINT,
            USMALLINT,
            UINTEGER,
            UBIGINT,
            FLOAT,
            DOUBLE,
            BOOLEAN,
            HASH,
            LogicalType::createDate(),
            LogicalType::createTimestamp(),
            LogicalType::createDecimal(4, 0),
            LogicalType::createDecimal(4, 3),
            LogicalType::createDecimal(9, 1),
            LogicalType::createDecimal(9, 9),
            LogicalType::createDecimal(18, 2),
            LogicalType::createDecimal(18, 18)};
}

// A value of the type's storage holding the raw bits.
Value rawValue(const LogicalType& type, uint64 bits) {
    Value value;
    visitNumericStorage(type.getPhysicalType(), [&](auto tag) {
        using T = decltype(tag);
        if constexpr (std::is_floating_point_v<T>) {
            value = Value(T(int64(bits)) / T(8));
        } else {
            value = Value(static_cast<T>(bits));
        }
    });
    return value;
}

// Half of `halves` as a value of the type when it is exactly representable there.
bool smallValue(const LogicalType& type, int64 halves, Value& result) {
    const PhysicalType physical = type.getPhysicalType();
    if (physical == PhysicalType::FLOAT) {
        result = Value(float(halves) / 2.0f);
        return true;
    }
    if (physical == PhysicalType::DOUBLE) {
        result = Value(double(halves) / 2.0);
        return true;
    }
    int64 raw = halves;
    for (int32 i = 0; i < type.decimalScale(); i++) {
        raw *= 10;
    }
    const bool unsignedStorage = physical >= PhysicalType::UTINYINT && physical <= PhysicalType::UBIGINT;
    if (raw % 2 != 0 || (unsignedStorage && raw < 0) || (type.id() == LogicalTypeId::BOOLEAN && raw / 2 > 1)) {
        return false;
    }
    result = rawValue(type, uint64(raw / 2));
    return true;
}

Value randomValue(const LogicalType& type, std::mt19937_64& random) {
    const uint64 bits = random();
    Value value;
    switch (random() % 4) {
    case 0:
    case 1:
        if (smallValue(type, int64(random() % 13) - 6, value)) {
            return value;
        }
        return rawValue(type, bits % 4);
    case 2: return rawValue(type, bits);
    default: {
        // Values near the edges of 64-bit storage and of exact doubles.
        static const uint64 edges[] = {0,
                                       ~uint64(0),
                                       uint64(1) << 63,
                                       (uint64(1) << 63) - 1,
                                       uint64(1) << 53,
                                       (uint64(1) << 53) + 1,
                                       uint64(1000000000000000000ULL)};
        return rawValue(type, edges[bits % 7]);
    }
    }
}

// Join and grouping equality against the exact reference, through both equal overloads, on
// random type pairs, values and NULLs.
TEST_F(RowEqualRandomizedTest, AgreesWithTheExactReference) {
    const uint64 seed = 77031;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const std::vector<LogicalType> types = keyTypes();
    for (int round = 0; round < 400; round++) {
        const LogicalType storedType = types[random() % types.size()];
        const LogicalType probeType = types[random() % types.size()];
        SCOPED_TRACE("round " + std::to_string(round) + ": " + storedType.toString() + " stored, " +
                     probeType.toString() + " probe");
        constexpr uint64 CANDIDATES = 48;
        std::vector<std::vector<Value>> storedRows;
        std::vector<std::vector<Value>> probeRows;
        for (uint64 i = 0; i < CANDIDATES; i++) {
            storedRows.push_back({random() % 8 == 0 ? Value::null() : randomValue(storedType, random)});
            probeRows.push_back({random() % 8 == 0 ? Value::null() : randomValue(probeType, random)});
        }
        KeyScenario scenario(buffers, {storedType}, storedRows, {probeType}, probeRows);

        // Candidate p compares probe row p with stored row p.
        std::vector<sel_t> joined;
        std::vector<sel_t> grouped;
        for (sel_t p = 0; p < CANDIDATES; p++) {
            const Value& stored = storedRows[p][0];
            const Value& probe = probeRows[p][0];
            const bool equal = !stored.isNull() && !probe.isNull() &&
                               exactlyEqualValues(stored, storedType, probe, probeType);
            if (equal) {
                joined.push_back(p);
            }
            if (equal || (stored.isNull() && probe.isNull())) {
                grouped.push_back(p);
            }
        }
        const auto candidates = allPositions(CANDIDATES);
        ASSERT_EQ(equalMatch(scenario, candidates).matched, joined);
        ASSERT_EQ(notDistinct(scenario, candidates).matched, grouped);

        // Probe overload: every probe row against stored row (p * 7) % CANDIDATES.
        std::vector<sel_t> rowEntries;
        std::vector<sel_t> expectedPairs;
        for (sel_t p = 0; p < CANDIDATES; p++) {
            const sel_t s = sel_t((p * 7) % CANDIDATES);
            rowEntries.push_back(s);
            const Value& stored = storedRows[s][0];
            const Value& probe = probeRows[p][0];
            if (!stored.isNull() && !probe.isNull() && exactlyEqualValues(stored, storedType, probe, probeType)) {
                expectedPairs.push_back(p);
            }
        }
        SelectionVector probeSel = selection(candidates);
        SelectionVector rowSel = selection(rowEntries);
        uint64 noMatchCount = 0;
        const uint64 kept =
            RowOperations::equal(*scenario.probe, scenario.probeData.get(), scenario.stored.layout,
                                 scenario.addresses, probeSel, rowSel, CANDIDATES, nullptr, noMatchCount);
        ASSERT_EQ(kept, expectedPairs.size());
        for (uint64 i = 0; i < kept; i++) {
            ASSERT_EQ(probeSel.getIndex(i), expectedPairs[i]);
            ASSERT_EQ(rowSel.getIndex(i), (expectedPairs[i] * 7) % CANDIDATES);
        }
    }
}

} // namespace
