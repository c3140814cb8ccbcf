#pragma once

#include <charconv>
#include <string>
#include <type_traits>

#include "core/date.hpp"
#include "core/orva_string.hpp"
#include "core/string_vector.hpp"
#include "core/timestamp.hpp"
#include "core/vector.hpp"
#include "operations/cast/cast_rules.hpp"
#include "operations/cast/number_format.hpp"
#include "operations/cast/number_parser.hpp"

namespace orvane {

// The operators castLoop applies to each value: `bool operator()(value, out)` applies one
// rule of cast_rules.hpp, number_format.hpp or number_parser.hpp, and describe() gives the
// text of a source value for the error of a failed cast.

template <class S>
std::string describeNumber(S value) {
    if constexpr (std::is_floating_point_v<S>) {
        char buffer[64];
        auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return {buffer, written.ptr};
    } else {
        return std::to_string(value);
    }
}

template <class S>
std::string describeDecimal(S value, int32 scale) {
    char buffer[48];
    const uint32 length = decimalTextLength(value, scale);
    writeDecimalText(value, scale, buffer, length);
    return {buffer, length};
}

// Reserves a text of the given length in the result vector and returns where to write it;
// the closing zero byte is already in place.
inline char* reserveText(Vector& result, uint32 length, OrvaString& out) {
    out = StringVector::emptyString(result, length);
    char* characters = out.getDataWriteable();
    characters[length] = '\0';
    return characters;
}

// Between numeric storage types, by the kinds of the two types.
template <class S, class T>
struct NumericCast {
    bool operator()(S value, T& out) const {
        if constexpr (std::is_integral_v<S> && std::is_integral_v<T>) {
            return tryCastInteger(value, out);
        } else if constexpr (std::is_integral_v<T>) {
            return tryCastFloatingToInteger(value, out);
        } else if constexpr (std::is_same_v<S, double> && std::is_same_v<T, float>) {
            return tryCastDoubleToFloat(value, out);
        } else {
            out = castToFloating<T>(value);
            return true;
        }
    }
    std::string describe(S value) const { return describeNumber(value); }
};

// An integer, or a DECIMAL storage value of sourceScale, into DECIMAL storage.
template <class S, class T>
struct IntegerToDecimal {
    int32 sourceScale;
    int32 scaleDifference;
    int64 limit;

    bool operator()(S value, T& out) const { return tryRescaleDecimal(value, scaleDifference, limit, out); }
    std::string describe(S value) const {
        if constexpr (std::is_signed_v<S>) {
            return describeDecimal(value, sourceScale);
        } else {
            return describeNumber(value);
        }
    }
};

template <class S, class T>
struct FloatingToDecimal {
    int32 scale;
    int64 limit;

    bool operator()(S value, T& out) const { return tryCastFloatingToDecimal(value, scale, limit, out); }
    std::string describe(S value) const { return describeNumber(value); }
};

template <class S, class T>
struct DecimalToFloating {
    int32 scale;

    bool operator()(S value, T& out) const {
        out = castDecimalToFloating<T>(value, scale);
        return true;
    }
    std::string describe(S value) const { return describeDecimal(value, scale); }
};

template <class S>
struct IntegerToText {
    Vector& result;

    bool operator()(S value, OrvaString& out) const {
        const uint32 length = integerTextLength(value);
        writeIntegerText(value, reserveText(result, length, out), length);
        return true;
    }
    std::string describe(S value) const { return describeNumber(value); }
};

template <class S>
struct DecimalToText {
    Vector& result;
    int32 scale;

    bool operator()(S value, OrvaString& out) const {
        const uint32 length = decimalTextLength(value, scale);
        writeDecimalText(value, scale, reserveText(result, length, out), length);
        return true;
    }
    std::string describe(S value) const { return describeDecimal(value, scale); }
};

template <class S>
struct FloatingToText {
    Vector& result;

    bool operator()(S value, OrvaString& out) const {
        char buffer[FLOATING_TEXT_CAPACITY];
        const uint32 length = writeFloatingText(static_cast<double>(value), buffer);
        out = StringVector::addString(result, buffer, length);
        return true;
    }
    std::string describe(S value) const { return describeNumber(value); }
};

struct DateToText {
    Vector& result;

    bool operator()(int32 date, OrvaString& out) const {
        int32 parts[3];
        Date::convert(date, parts[0], parts[1], parts[2]);
        int32 yearLength = 0;
        bool addBC = false;
        const auto length = static_cast<uint32>(Date::length(parts, yearLength, addBC));
        Date::format(reserveText(result, length, out), parts, yearLength, addBC);
        return true;
    }
    std::string describe(int32 date) const { return describeNumber(date); }
};

// A DATE as the TIMESTAMP of its midnight; days whose midnight lies beyond the TIMESTAMP range fail.
struct DateToTimestamp {
    bool operator()(int32 date, int64& out) const {
        return !__builtin_mul_overflow(static_cast<int64>(date), Timestamp::MICROS_PER_DAY, &out);
    }
    std::string describe(int32 date) const { return describeNumber(date); }
};

struct TimestampToText {
    Vector& result;

    bool operator()(int64 timestamp, OrvaString& out) const {
        int32 date = 0;
        int64 time = 0;
        Timestamp::convert(timestamp, date, time);
        int32 dateParts[3];
        Date::convert(date, dateParts[0], dateParts[1], dateParts[2]);
        int32 timeParts[4];
        Timestamp::convert(time, timeParts[0], timeParts[1], timeParts[2], timeParts[3]);
        int32 yearLength = 0;
        bool addBC = false;
        const auto dateLength = static_cast<uint32>(Date::length(dateParts, yearLength, addBC));
        char microseconds[6];
        const auto timeLength = static_cast<uint32>(Timestamp::length(timeParts, microseconds));
        char* characters = reserveText(result, dateLength + 1 + timeLength, out);
        Date::format(characters, dateParts, yearLength, addBC);
        characters[dateLength] = ' ';
        Timestamp::format(characters + dateLength + 1, timeLength, timeParts, microseconds);
        return true;
    }
    std::string describe(int64 timestamp) const { return describeNumber(timestamp); }
};

// Base of the text parsers: a failed text is named as it is.
struct TextSource {
    std::string describe(const OrvaString& text) const { return text.getString(); }
};

template <class T>
struct TextToInteger : TextSource {
    bool operator()(const OrvaString& text, T& out) const { return tryParseInteger<T>(text.getData(), text.getSize(), out); }
};

template <class T>
struct TextToFloating : TextSource {
    bool operator()(const OrvaString& text, T& out) const {
        return tryParseFloating<T>(text.getData(), text.getSize(), out);
    }
};

template <class T>
struct TextToDecimal : TextSource {
    int32 scale;
    int64 limit;

    bool operator()(const OrvaString& text, T& out) const {
        return tryParseDecimal<T>(text.getData(), text.getSize(), scale, limit, out);
    }
};

struct TextToBoolean : TextSource {
    bool operator()(const OrvaString& text, uint8& out) const {
        return tryParseBoolean(text.getData(), text.getSize(), out);
    }
};

struct TextToDate : TextSource {
    bool operator()(const OrvaString& text, int32& out) const {
        idx_t position = 0;
        int32 date = 0;
        if (!Date::tryConvertDate(text.getData(), text.getSize(), position, date, true)) {
            return false;
        }
        out = date;
        return true;
    }
};

struct TextToTimestamp : TextSource {
    bool operator()(const OrvaString& text, int64& out) const {
        int64 timestamp = 0;
        if (!Timestamp::tryConvertTimestamp(text.getData(), text.getSize(), timestamp)) {
            return false;
        }
        out = timestamp;
        return true;
    }
};

} // namespace orvane
