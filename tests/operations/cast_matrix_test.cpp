#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/date.hpp"
#include "core/exception.hpp"
#include "core/timestamp.hpp"
#include "core/vector_operations.hpp"
#include "operations/cast/cast_messages.hpp"
#include "cast_test_vectors.hpp"

// Every source type against every target type: the cast of each value is compared with a
// reference model written with 128-bit integers, long double and the C library's exact
// decimal printing, on edge values and on random values.

namespace orvane {
namespace {

using namespace cast_test;
using int128 = __int128;

constexpr uint64 SEED = 99173;

// One source value exactly: an integer (for a DECIMAL its storage value) or a floating value.
struct Exact {
    bool floating = false;
    int128 integer = 0;
    long double real = 0;
};

Exact integerValue(int128 value) { return {false, value, 0}; }
Exact floatingValue(long double value) { return {true, 0, value}; }

std::string int128Text(int128 value) {
    if (value == 0) {
        return "0";
    }
    std::string digits;
    const bool negative = value < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
    for (; magnitude > 0; magnitude /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    }
    return negative ? "-" + digits : digits;
}

int128 powerOfTen(int32 exponent) {
    int128 power = 1;
    for (int32 i = 0; i < exponent; i++) {
        power *= 10;
    }
    return power;
}

bool isIntegerId(LogicalTypeId id) {
    return (id >= LogicalTypeId::TINYINT && id <= LogicalTypeId::UBIGINT) || id == LogicalTypeId::BOOLEAN ||
           id == LogicalTypeId::HASH || id == LogicalTypeId::ADDRESS;
}

bool isFloatingId(LogicalTypeId id) { return id == LogicalTypeId::FLOAT || id == LogicalTypeId::DOUBLE; }

// Which pairs convert at all: the refusal text, empty when the pair has a conversion.
std::string refusal(const LogicalType& source, const LogicalType& target) {
    const LogicalTypeId from = source.id();
    const LogicalTypeId to = target.id();
    const bool numericTarget = (to >= LogicalTypeId::TINYINT && to <= LogicalTypeId::UBIGINT) || isFloatingId(to) ||
                               to == LogicalTypeId::DECIMAL || to == LogicalTypeId::DATE ||
                               to == LogicalTypeId::TIMESTAMP;
    if (isIntegerId(from) || isFloatingId(from)) {
        return numericTarget || to == LogicalTypeId::STRING ? "" : UNIMPLEMENTED_CAST_TARGET;
    }
    switch (from) {
    case LogicalTypeId::DECIMAL:
        return isFloatingId(to) || to == LogicalTypeId::STRING || to == LogicalTypeId::DECIMAL
                   ? ""
                   : UNIMPLEMENTED_CAST_TARGET;
    // A DATE becomes the TIMESTAMP of its midnight.
    case LogicalTypeId::DATE:
        return to == LogicalTypeId::STRING || to == LogicalTypeId::TIMESTAMP ? "" : UNIMPLEMENTED_CAST_TARGET;
    case LogicalTypeId::TIMESTAMP: return to == LogicalTypeId::STRING ? "" : UNIMPLEMENTED_CAST_TARGET;
    case LogicalTypeId::STRING:
        return numericTarget || to == LogicalTypeId::BOOLEAN || to == LogicalTypeId::HASH ||
                       to == LogicalTypeId::ADDRESS
                   ? ""
                   : UNIMPLEMENTED_CAST_TARGET;
    default: return UNIMPLEMENTED_CAST_SOURCE;
    }
}

constexpr const char* FAILED = "NULL";

template <class T>
std::string expectedInteger(const Exact& value) {
    if (value.floating) {
        if (!std::isfinite(value.real) || value.real < static_cast<long double>(std::numeric_limits<T>::min()) ||
            value.real > static_cast<long double>(std::numeric_limits<T>::max())) {
            return FAILED;
        }
        return int128Text(static_cast<int128>(std::truncl(value.real)));
    }
    if (value.integer < std::numeric_limits<T>::min() || value.integer > std::numeric_limits<T>::max()) {
        return FAILED;
    }
    return int128Text(value.integer);
}

template <class T>
std::string expectedFloating(const LogicalType& source, const Exact& value) {
    if (source.id() == LogicalTypeId::DECIMAL) {
        const int32 scale = source.decimalScale();
        if (scale == 0) {
            return numberText(static_cast<T>(value.integer));
        }
        return numberText(
            static_cast<T>(static_cast<double>(value.integer) / static_cast<double>(powerOfTen(scale))));
    }
    if (!value.floating) {
        return numberText(static_cast<T>(value.integer));
    }
    if (std::is_same_v<T, float> && source.id() == LogicalTypeId::DOUBLE &&
        std::fabs(value.real) > static_cast<long double>(FLT_MAX)) {
        return FAILED;
    }
    return numberText(static_cast<T>(value.real));
}

// The exact decimal expansion of a double, cut after `scale` digits (rounded half away
// from zero when round) as an integer.
int128 scaledDecimalExpansion(double value, int32 scale, bool round) {
    char text[1500];
    std::snprintf(text, sizeof(text), "%.1100f", std::fabs(value));
    const char* point = std::strchr(text, '.');
    int128 magnitude = 0;
    for (const char* p = text; p < point + 1 + scale; p++) {
        if (*p != '.') {
            magnitude = magnitude * 10 + (*p - '0');
        }
        if (magnitude > powerOfTen(30)) {
            return magnitude;
        }
    }
    if (round && point[1 + scale] >= '5') {
        magnitude++;
    }
    return value < 0 ? -magnitude : magnitude;
}

std::string expectedDecimal(const LogicalType& source, const Exact& value, const LogicalType& target) {
    const int32 scale = target.decimalScale();
    const int32 width = target.decimalWidth();
    const int128 storageMaximum = target.getPhysicalType() == PhysicalType::SMALLINT  ? 32767
                                  : target.getPhysicalType() == PhysicalType::INTEGER ? 2147483647
                                                                                      : INT64_MAX;
    const int128 limit = width >= 1 ? std::min(powerOfTen(width) - 1, storageMaximum) : storageMaximum;
    int128 result;
    if (value.floating) {
        if (!std::isfinite(value.real)) {
            return FAILED;
        }
        result = scaledDecimalExpansion(static_cast<double>(value.real), scale, scale > 0);
    } else {
        const int32 sourceScale = source.id() == LogicalTypeId::DECIMAL ? source.decimalScale() : 0;
        const int32 difference = scale - sourceScale;
        const int128 magnitude = value.integer < 0 ? -value.integer : value.integer;
        const int128 power = powerOfTen(std::abs(difference));
        const int128 scaled = difference >= 0 ? magnitude * power : (magnitude + power / 2) / power;
        result = value.integer < 0 ? -scaled : scaled;
    }
    if (result > limit || result < -limit) {
        return FAILED;
    }
    return int128Text(result);
}

std::string expectedText(const LogicalType& source, const Exact& value) {
    switch (source.id()) {
    case LogicalTypeId::DATE: return Date::toString(static_cast<int32>(value.integer));
    case LogicalTypeId::TIMESTAMP: return Timestamp::toString(static_cast<int64>(value.integer));
    case LogicalTypeId::DECIMAL: {
        const int32 scale = source.decimalScale();
        std::string digits = int128Text(value.integer < 0 ? -value.integer : value.integer);
        if (scale > 0) {
            digits.insert(0, std::max<int64>(0, scale + 1 - static_cast<int64>(digits.size())), '0');
            digits.insert(digits.size() - scale, ".");
        }
        return value.integer < 0 ? "-" + digits : digits;
    }
    default:
        if (value.floating) {
            char text[400];
            std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(value.real));
            return text;
        }
        return int128Text(value.integer);
    }
}

// What a successful-or-failed conversion of one valid value gives, as cellText shows it.
std::string expectedCell(const LogicalType& source, const Exact& value, const LogicalType& target) {
    switch (target.id()) {
    case LogicalTypeId::TINYINT: return expectedInteger<int8>(value);
    case LogicalTypeId::SMALLINT: return expectedInteger<int16>(value);
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::DATE: return expectedInteger<int32>(value);
    case LogicalTypeId::BIGINT: return expectedInteger<int64>(value);
    case LogicalTypeId::TIMESTAMP: {
        if (source.id() != LogicalTypeId::DATE) {
            return expectedInteger<int64>(value);
        }
        Exact midnight = value;
        midnight.integer = value.integer * 86400000000;
        return expectedInteger<int64>(midnight);
    }
    case LogicalTypeId::UTINYINT: return expectedInteger<uint8>(value);
    case LogicalTypeId::USMALLINT: return expectedInteger<uint16>(value);
    case LogicalTypeId::UINTEGER: return expectedInteger<uint32>(value);
    case LogicalTypeId::UBIGINT: return expectedInteger<uint64>(value);
    case LogicalTypeId::FLOAT: return expectedFloating<float>(source, value);
    case LogicalTypeId::DOUBLE: return expectedFloating<double>(source, value);
    case LogicalTypeId::DECIMAL: return expectedDecimal(source, value, target);
    case LogicalTypeId::STRING: return expectedText(source, value);
    default: ADD_FAILURE() << "no reference for " << castTypeName(target); return "";
    }
}

// A FLAT vector of the source values followed by one NULL row.
Vector sourceVector(const LogicalType& type, const std::vector<Exact>& values) {
    Vector vector(type, values.size() + 1);
    visitNumericStorage(type.getPhysicalType(), [&](auto storage) {
        using S = decltype(storage);
        auto* data = reinterpret_cast<S*>(vector.getData());
        for (uint64 row = 0; row < values.size(); row++) {
            data[row] = values[row].floating ? static_cast<S>(values[row].real) : static_cast<S>(values[row].integer);
        }
    });
    vector.validity().setInvalid(values.size());
    return vector;
}

std::string describeExact(const Exact& value) {
    return value.floating ? numberText(static_cast<double>(value.real)) : int128Text(value.integer);
}

void checkPair(const LogicalType& source, const std::vector<Exact>& values, const LogicalType& target) {
    SCOPED_TRACE(castTypeName(source) + " -> " + castTypeName(target));
    const uint64 count = values.size() + 1;
    Vector input = sourceVector(source, values);
    Vector result = resultVector(target, count);
    const std::string refused = refusal(source, target);
    if (!refused.empty()) {
        try {
            VectorOperations::tryCast(input, result, count);
            ADD_FAILURE() << "expected the refusal " << refused;
        } catch (const NotImplementedException& error) {
            EXPECT_EQ(std::string(error.what()), refused);
        }
        return;
    }
    std::string errorText = "untouched";
    const bool converted = VectorOperations::tryCast(input, result, count, &errorText);
    bool anyFailed = false;
    for (uint64 row = 0; row < values.size(); row++) {
        const std::string expected = expectedCell(source, values[row], target);
        anyFailed |= expected == FAILED;
        EXPECT_EQ(cellText(result, row), expected) << "value " << describeExact(values[row]) << ", seed " << SEED;
    }
    EXPECT_EQ(cellText(result, values.size()), FAILED) << "a NULL row stays NULL";
    EXPECT_EQ(converted, !anyFailed);
    EXPECT_EQ(errorText, anyFailed ? CONVERSION_ERROR : "untouched");
    if (source == target) {
        return;
    }
    Vector castResult = resultVector(target, count);
    if (anyFailed) {
        try {
            VectorOperations::cast(input, castResult, count);
            ADD_FAILURE() << "cast accepted a value that does not convert";
        } catch (const GenericException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(castTypeName(source)), std::string::npos) << message;
            EXPECT_NE(message.find(castTypeName(target)), std::string::npos) << message;
        }
        return;
    }
    VectorOperations::cast(input, castResult, count);
    for (uint64 row = 0; row < count; row++) {
        EXPECT_EQ(cellText(castResult, row), cellText(result, row)) << "cast and tryCast agree";
    }
}

const std::vector<LogicalType>& allTargets() {
    static const std::vector<LogicalType> targets = {
        LogicalTypeId::BOOLEAN,           LogicalTypeId::TINYINT,           LogicalTypeId::SMALLINT,
        LogicalTypeId::INTEGER,           LogicalTypeId::BIGINT,            LogicalTypeId::UTINYINT,
        LogicalTypeId::USMALLINT,         LogicalTypeId::UINTEGER,          LogicalTypeId::UBIGINT,
        LogicalTypeId::HASH,              LogicalTypeId::ADDRESS,           LogicalTypeId::FLOAT,
        LogicalTypeId::DOUBLE,            LogicalType::createDecimal(4, 2), LogicalType::createDecimal(9, 3),
        LogicalType::createDecimal(18, 4), LogicalType::createDecimal(18, 0), LogicalTypeId::STRING,
        LogicalTypeId::DATE,              LogicalTypeId::TIMESTAMP,         LogicalTypeId::STRUCT,
        LogicalTypeId::UNKNOWN};
    return targets;
}

template <class S>
std::vector<Exact> integerEdges() {
    const int128 candidates[] = {0,
                                 1,
                                 -1,
                                 127,
                                 128,
                                 -128,
                                 -129,
                                 255,
                                 256,
                                 32767,
                                 32768,
                                 -32768,
                                 -32769,
                                 65535,
                                 65536,
                                 2147483647,
                                 2147483648LL,
                                 -2147483648LL,
                                 -2147483649LL,
                                 4294967295LL,
                                 4294967296LL,
                                 (int128(1) << 53) + 1,
                                 999999999999999999LL,
                                 1000000000000000000LL,
                                 std::numeric_limits<int64>::max(),
                                 std::numeric_limits<int64>::min(),
                                 std::numeric_limits<uint64>::max()};
    std::vector<Exact> values;
    for (int128 candidate : candidates) {
        if (candidate >= std::numeric_limits<S>::min() && candidate <= std::numeric_limits<S>::max()) {
            values.push_back(integerValue(candidate));
        }
    }
    return values;
}

template <class S>
std::vector<Exact> floatingEdges() {
    const double candidates[] = {NAN,         INFINITY,     -INFINITY,    0.0,         -0.0,       -0.7,
                                 0.25,        2.5,          -2.5,         127.0,       127.5,      -128.0,
                                 -128.5,      255.0,        255.9,        -0.5,        1.005,      99.999,
                                 2147483648.0, 2147483647.5, 9223372036854775808.0, 18446744073709551616.0,
                                 1e39,        1e-50,        16777217.0,   FLT_MAX,     -FLT_MAX,   DBL_MAX,
                                 -DBL_MAX,    123456.789};
    std::vector<Exact> values;
    for (double candidate : candidates) {
        values.push_back(floatingValue(static_cast<S>(candidate)));
    }
    return values;
}

std::vector<Exact> decimalEdges(const LogicalType& type) {
    const int128 limit = powerOfTen(type.decimalWidth()) - 1;
    return {integerValue(0),     integerValue(1),      integerValue(-1),  integerValue(limit),
            integerValue(-limit), integerValue(1235),  integerValue(-1235), integerValue(5),
            integerValue(25),    integerValue(-25)};
}

struct SourceCase {
    LogicalType type;
    std::vector<Exact> values;
};

std::vector<SourceCase> edgeSources() {
    std::vector<SourceCase> sources = {
        {LogicalTypeId::BOOLEAN, {integerValue(0), integerValue(1)}},
        {LogicalTypeId::TINYINT, integerEdges<int8>()},
        {LogicalTypeId::SMALLINT, integerEdges<int16>()},
        {LogicalTypeId::INTEGER, integerEdges<int32>()},
        {LogicalTypeId::BIGINT, integerEdges<int64>()},
        {LogicalTypeId::UTINYINT, integerEdges<uint8>()},
        {LogicalTypeId::USMALLINT, integerEdges<uint16>()},
        {LogicalTypeId::UINTEGER, integerEdges<uint32>()},
        {LogicalTypeId::UBIGINT, integerEdges<uint64>()},
        {LogicalTypeId::HASH, integerEdges<uint64>()},
        {LogicalTypeId::ADDRESS, integerEdges<uint64>()},
        {LogicalTypeId::FLOAT, floatingEdges<float>()},
        {LogicalTypeId::DOUBLE, floatingEdges<double>()},
        {LogicalTypeId::DATE, integerEdges<int32>()},
        {LogicalTypeId::TIMESTAMP, integerEdges<int64>()},
    };
    for (const LogicalType& decimal : {LogicalType::createDecimal(4, 2), LogicalType::createDecimal(4, 0),
                                       LogicalType::createDecimal(9, 3), LogicalType::createDecimal(18, 4),
                                       LogicalType::createDecimal(18, 18)}) {
        sources.push_back({decimal, decimalEdges(decimal)});
    }
    return sources;
}

TEST(CastMatrixTest, EveryPairOnEdgeValues) {
    for (const SourceCase& source : edgeSources()) {
        for (const LogicalType& target : allTargets()) {
            checkPair(source.type, source.values, target);
        }
    }
}

TEST(CastMatrixTest, SourcesWithoutConversionsAreRefused) {
    for (LogicalTypeId id : {LogicalTypeId::STRUCT, LogicalTypeId::UNKNOWN}) {
        Vector input(LogicalType(id), nullptr);
        for (const LogicalType& target : allTargets()) {
            Vector result = resultVector(target, 1);
            try {
                VectorOperations::tryCast(input, result, 1);
                ADD_FAILURE() << "cast from " << castTypeName(LogicalType(id)) << " accepted";
            } catch (const NotImplementedException& error) {
                EXPECT_EQ(std::string(error.what()), UNIMPLEMENTED_CAST_SOURCE);
            }
        }
    }
}

std::vector<Exact> randomValues(const LogicalType& type, std::mt19937_64& random) {
    std::vector<Exact> values;
    for (int i = 0; i < 1023; i++) {
        const bool small = random() % 4 == 0;
        switch (type.id()) {
        case LogicalTypeId::FLOAT:
        case LogicalTypeId::DOUBLE: {
            double value = random() % 8 == 0
                               ? std::bit_cast<double>(random())
                               : std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 150) - 90);
            if (random() % 2) {
                value = -value;
            }
            values.push_back(floatingValue(type.id() == LogicalTypeId::FLOAT ? static_cast<float>(value) : value));
            break;
        }
        case LogicalTypeId::DECIMAL: {
            const int128 limit = powerOfTen(type.decimalWidth()) - 1;
            const int128 span = small ? 2000 : 2 * limit + 1;
            values.push_back(integerValue(static_cast<int128>(random() % static_cast<uint64>(span)) - span / 2));
            break;
        }
        default:
            visitNumericStorage(type.getPhysicalType(), [&](auto storage) {
                using S = decltype(storage);
                if constexpr (std::is_integral_v<S>) {
                    const int128 value = small ? static_cast<int128>(random() % 2001) - 1000
                                               : static_cast<int128>(static_cast<S>(random() >> (random() % 64)));
                    values.push_back(integerValue(std::clamp<int128>(value, std::numeric_limits<S>::min(),
                                                                     std::numeric_limits<S>::max())));
                }
            });
        }
    }
    return values;
}

TEST(CastMatrixTest, RandomValuesMatchTheReference) {
    std::mt19937_64 random(SEED);
    const std::vector<LogicalType> sources = {
        LogicalTypeId::TINYINT,  LogicalTypeId::SMALLINT,          LogicalTypeId::INTEGER,
        LogicalTypeId::BIGINT,   LogicalTypeId::UTINYINT,          LogicalTypeId::USMALLINT,
        LogicalTypeId::UINTEGER, LogicalTypeId::UBIGINT,           LogicalTypeId::FLOAT,
        LogicalTypeId::DOUBLE,   LogicalType::createDecimal(4, 1), LogicalType::createDecimal(9, 4),
        LogicalType::createDecimal(18, 6), LogicalTypeId::DATE,    LogicalTypeId::TIMESTAMP};
    for (const LogicalType& source : sources) {
        const std::vector<Exact> values = randomValues(source, random);
        for (const LogicalType& target : allTargets()) {
            if (refusal(source, target).empty()) {
                checkPair(source, values, target);
            }
        }
    }
}

} // namespace
} // namespace orvane
