#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// How texts read as numbers. Every parser takes the bytes and length of a text (no
// terminating zero needed), allows space characters (blank, tab, line feed, vertical tab,
// form feed, carriage return) before and after the number, and refuses anything else. A
// number is an optional sign, digits with an optional decimal point, and an optional
// exponent ('e' or 'E', an optional sign, digits); it needs at least one digit, and so does
// its exponent. The output is written only on success. None of them allocates.

// The eight integer storage types. No decimal point; an exponent scales exactly, a negative
// one truncating toward zero ("15e-1" is 1). Values outside the type fail ("-1" for unsigned
// types; "-0" is 0).
template <class T>
bool tryParseInteger(const char* text, uint64 length, T& out);

// FLOAT and DOUBLE: the value nearest the text. Words such as "inf" and "nan", hexadecimal
// texts and values beyond the largest finite value fail; values too small for the type
// become zero of the text's sign.
template <class T>
bool tryParseFloating(const char* text, uint64 length, T& out);

// DECIMAL storage (int16, int32, int64) at the given scale: "1.5" at scale 2 stores 150.
// Digits past the scale round halves away from zero; a result whose magnitude exceeds limit
// (see decimalLimit) fails.
template <class T>
bool tryParseDecimal(const char* text, uint64 length, int32 scale, int64 limit, T& out);

// BOOLEAN: "true" or "false" in any letter case, "1" or "0"; stored as 1 or 0.
bool tryParseBoolean(const char* text, uint64 length, uint8& out);

} // namespace orvane
