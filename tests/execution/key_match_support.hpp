#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/vector_storage_switch.hpp"
#include "row_test_support.hpp"

namespace orvane {

// The exact number a stored value denotes, as canonical decimal text ("nan" for NaN): an
// integer storage value read at its type's DECIMAL scale, a floating value in all its digits.
// Two values are equal exactly when their texts are equal and not "nan".
inline std::string exactNumberText(const Value& value, const LogicalType& type) {
    std::string text;
    const PhysicalType physical = value.getPhysicalType();
    if (physical == PhysicalType::FLOAT || physical == PhysicalType::DOUBLE) {
        const double number = physical == PhysicalType::FLOAT ? double(value.getValueUnsafe<float>())
                                                              : value.getValueUnsafe<double>();
        if (number != number) {
            return "nan";
        }
        std::vector<char> buffer(1500);
        std::snprintf(buffer.data(), buffer.size(), "%.1100f", number);
        text = buffer.data();
    } else {
        __int128 integer = 0;
        visitNumericStorage(physical, [&](auto tag) { integer = value.getValueUnsafe<decltype(tag)>(); });
        const bool negative = integer < 0;
        unsigned __int128 magnitude = negative ? -(unsigned __int128)integer : (unsigned __int128)integer;
        std::string digits;
        do {
            digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
            magnitude /= 10;
        } while (magnitude > 0);
        const uint64 scale = uint64(type.decimalScale());
        while (digits.size() <= scale) {
            digits.insert(digits.begin(), '0');
        }
        if (scale > 0) {
            digits.insert(digits.end() - scale, '.');
        }
        text = (negative ? "-" : "") + digits;
    }
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

inline bool exactlyEqualValues(const Value& stored, const LogicalType& storedType, const Value& probe,
                               const LogicalType& probeType) {
    // A DATE beside a TIMESTAMP stands for the instant of its midnight.
    if (storedType.id() == LogicalTypeId::DATE && probeType.id() == LogicalTypeId::TIMESTAMP) {
        return __int128(stored.getValueUnsafe<int32>()) * 86400000000 == probe.getValueUnsafe<int64>();
    }
    if (storedType.id() == LogicalTypeId::TIMESTAMP && probeType.id() == LogicalTypeId::DATE) {
        return exactlyEqualValues(probe, probeType, stored, storedType);
    }
    const std::string left = exactNumberText(stored, storedType);
    return left != "nan" && left == exactNumberText(probe, probeType);
}

// Stored rows and a probe chunk of the same number of rows: candidate p pairs chunk row p with
// stored row p.
struct KeyScenario {
    KeyScenario(BufferManager& buffers, const std::vector<LogicalType>& storedTypes,
                const std::vector<std::vector<Value>>& storedRows, const std::vector<LogicalType>& probeTypes,
                const std::vector<std::vector<Value>>& probeRows)
        : stored(buffers, storedTypes), probe(makeChunk(probeTypes, probeRows)), addresses(LogicalTypeId::ADDRESS) {
        auto chunk = makeChunk(storedTypes, storedRows);
        stored.append(*chunk);
        addresses = addressVector(stored.addresses);
        probeData = probe->orrify();
    }

    StoredRows stored;
    std::unique_ptr<DataChunk> probe;
    std::unique_ptr<VectorData[]> probeData;
    Vector addresses;
};

struct Outcome {
    uint64 result = 0;
    std::vector<sel_t> matched;
    std::vector<sel_t> failed;
};

inline std::vector<sel_t> allPositions(uint64 count) {
    std::vector<sel_t> positions(count);
    for (uint64 i = 0; i < count; i++) {
        positions[i] = sel_t(i);
    }
    return positions;
}

// Runs a match-overload operation (equal or notDistinctFrom) on the given candidates.
template <class Operation>
Outcome runMatch(KeyScenario& scenario, const std::vector<sel_t>& candidates, bool withNoMatch,
                 Operation operation) {
    SelectionVector sel = selection(candidates);
    SelectionVector noMatch(std::max<uint64>(candidates.size(), 1));
    uint64 noMatchCount = 0;
    Outcome outcome;
    outcome.result = operation(*scenario.probe, scenario.probeData.get(), scenario.stored.layout, scenario.addresses,
                               sel, candidates.size(), withNoMatch ? &noMatch : nullptr, noMatchCount);
    for (uint64 i = 0; i < outcome.result; i++) {
        outcome.matched.push_back(sel_t(sel.getIndex(i)));
    }
    for (uint64 i = 0; i < noMatchCount; i++) {
        outcome.failed.push_back(sel_t(noMatch.getIndex(i)));
    }
    return outcome;
}

inline Outcome equalMatch(KeyScenario& scenario, const std::vector<sel_t>& candidates, bool withNoMatch = true) {
    return runMatch(scenario, candidates, withNoMatch,
                    [](auto&&... args) { return RowOperations::equal(std::forward<decltype(args)>(args)...); });
}

inline Outcome notDistinct(KeyScenario& scenario, const std::vector<sel_t>& candidates, bool withNoMatch = true) {
    return runMatch(scenario, candidates, withNoMatch, [](auto&&... args) {
        return RowOperations::notDistinctFrom(std::forward<decltype(args)>(args)...);
    });
}

} // namespace orvane
