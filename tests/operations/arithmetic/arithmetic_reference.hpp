#pragma once

#include <cmath>

#include "arithmetic_test_support.hpp"

namespace orvane::arithmetic_test {

// A row-at-a-time model of the arithmetic value rules, written with exact 128-bit integers and
// quad precision, to check the vectorized kernels against. Every operand enters the result type
// on its own; integer results wrap at the result width; integer and DECIMAL division and
// remainder by zero give NULL.

enum class Operation { SUM, DIFFERENCE, PRODUCT, QUOTIENT, REMAINDER, BITWISE_AND };

inline const char* operationName(Operation op) {
    switch (op) {
    case Operation::SUM: return "sum";
    case Operation::DIFFERENCE: return "difference";
    case Operation::PRODUCT: return "dot";
    case Operation::QUOTIENT: return "division";
    case Operation::REMAINDER: return "modulo";
    case Operation::BITWISE_AND: return "lAnd";
    }
    return "?";
}

struct TypedCell {
    Cell cell;
    PhysicalType storage;
    int32 scale; // DECIMAL scale, 0 otherwise
};

inline int128 tenPower(int k) {
    int128 power = 1;
    while (k-- > 0) {
        power *= 10;
    }
    return power;
}

inline int128 wrap(uint128 bits) {
    return static_cast<int128>(bits);
}

// A floating value truncated toward zero into [low, high], NaN 0.
inline int128 truncateInto(double value, int128 low, int128 high) {
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(low)) {
        return low;
    }
    if (truncated >= static_cast<double>(high)) {
        return high;
    }
    return static_cast<int128>(truncated);
}

inline int128 signedLimit(int bits) {
    return static_cast<int128>(~uint128(0) >> (129 - bits));
}

// The whole number a floating operand enters an integer result as (see IntegerEntryType).
inline int128 floatingEntry(double value, PhysicalType result) {
    switch (result) {
    case PhysicalType::UINTEGER: return truncateInto(value, 0, (int128(1) << 32) - 1);
    case PhysicalType::BIGINT: return truncateInto(value, -signedLimit(64) - 1, signedLimit(64));
    case PhysicalType::UBIGINT: return truncateInto(value, 0, (int128(1) << 64) - 1);
    default: return truncateInto(value, -signedLimit(32) - 1, signedLimit(32));
    }
}

// An integer or DECIMAL operand's whole value (a DECIMAL truncated toward zero).
inline int128 wholeValue(const TypedCell& operand) {
    return operand.scale > 0 ? operand.cell.integer / tenPower(operand.scale) : operand.cell.integer;
}

inline Cell nullCell() {
    Cell cell;
    cell.null = true;
    return cell;
}

inline Cell integerCell(int128 value) {
    Cell cell;
    cell.integer = value;
    return cell;
}

inline Cell integerResult(Operation op, const TypedCell& left, const TypedCell& right, PhysicalType result) {
    const int bits = storageBits(result);
    const bool isSigned = isSignedStorage(result);
    auto enter = [&](const TypedCell& operand) {
        return isFloatingStorage(operand.storage) ? floatingEntry(operand.cell.floating, result) : wholeValue(operand);
    };
    const int128 x = enter(left);
    const int128 y = enter(right);
    switch (op) {
    case Operation::SUM: return integerCell(reduceTo(wrap(uint128(x) + uint128(y)), bits, isSigned));
    case Operation::DIFFERENCE: return integerCell(reduceTo(wrap(uint128(x) - uint128(y)), bits, isSigned));
    case Operation::PRODUCT: return integerCell(reduceTo(wrap(uint128(x) * uint128(y)), bits, isSigned));
    case Operation::BITWISE_AND:
        return integerCell(reduceTo(reduceTo(x, bits, false) & reduceTo(y, bits, false), bits, isSigned));
    default: break;
    }
    // Quotients and remainders: the dividend in the result type; an integer divisor too, a
    // floating one at its full truncated value (a negative one read as unsigned 32 bits for the
    // 8- and 16-bit unsigned results).
    const int128 dividend = reduceTo(x, bits, isSigned);
    int128 divisor = reduceTo(y, bits, isSigned);
    if (isFloatingStorage(right.storage)) {
        divisor = y;
        if ((result == PhysicalType::UTINYINT || result == PhysicalType::USMALLINT) && divisor < 0) {
            divisor += int128(1) << 32;
        }
    }
    if (divisor == 0) {
        return nullCell();
    }
    const int128 quotient = dividend / divisor;
    if (op == Operation::QUOTIENT) {
        return integerCell(reduceTo(quotient, bits, isSigned));
    }
    return integerCell(reduceTo(dividend - quotient * divisor, bits, isSigned));
}

template <class F>
F floatingOperand(const TypedCell& operand) {
    if (isFloatingStorage(operand.storage)) {
        return static_cast<F>(operand.cell.floating);
    }
    if (operand.scale > 0) {
        return static_cast<F>(static_cast<double>(operand.cell.integer) / static_cast<double>(tenPower(operand.scale)));
    }
    return static_cast<F>(static_cast<__float128>(operand.cell.integer));
}

// Quad precision holds more than twice the bits of a double, so rounding its result to the
// target precision gives the correctly rounded operation.
template <class F>
Cell floatingResultOf(Operation op, const TypedCell& left, const TypedCell& right) {
    const __float128 x = floatingOperand<F>(left);
    const __float128 y = floatingOperand<F>(right);
    Cell cell;
    switch (op) {
    case Operation::SUM: cell.floating = static_cast<F>(x + y); break;
    case Operation::DIFFERENCE: cell.floating = static_cast<F>(x - y); break;
    case Operation::PRODUCT: cell.floating = static_cast<F>(x * y); break;
    case Operation::QUOTIENT: cell.floating = static_cast<F>(x / y); break;
    case Operation::REMAINDER:
        cell.floating = static_cast<F>(std::fmod(static_cast<long double>(floatingOperand<F>(left)),
                                                 static_cast<long double>(floatingOperand<F>(right))));
        break;
    case Operation::BITWISE_AND: cell.null = true; break;
    }
    return cell;
}

// The value an operand brings into a DECIMAL result of `bits` storage, before rescaling.
inline int128 decimalEntry(const TypedCell& operand, int bits) {
    if (isFloatingStorage(operand.storage)) {
        return bits == 64 ? truncateInto(operand.cell.floating, -signedLimit(64) - 1, signedLimit(64))
                          : truncateInto(operand.cell.floating, -signedLimit(32) - 1, signedLimit(32));
    }
    return reduceTo(operand.cell.integer, 64, true);
}

inline int128 exactStored(const TypedCell& operand) {
    if (isFloatingStorage(operand.storage)) {
        return truncateInto(operand.cell.floating, -signedLimit(128) - 1, signedLimit(128));
    }
    return operand.cell.integer;
}

inline Cell decimalResult(Operation op, const TypedCell& left, const TypedCell& right, PhysicalType storage,
                          int32 scale) {
    const int bits = storageBits(storage);
    auto rescaled = [&](const TypedCell& operand) {
        const int128 value = decimalEntry(operand, bits);
        const int32 from = isFloatingStorage(operand.storage) ? 0 : operand.scale;
        const int128 moved = scale >= from ? reduceTo(wrap(uint128(value) * uint128(tenPower(scale - from))), 64, true)
                                           : value / tenPower(from - scale);
        return reduceTo(moved, bits, true);
    };
    const int32 leftScale = isFloatingStorage(left.storage) ? 0 : left.scale;
    const int32 rightScale = isFloatingStorage(right.storage) ? 0 : right.scale;
    switch (op) {
    case Operation::SUM: return integerCell(reduceTo(rescaled(left) + rescaled(right), bits, true));
    case Operation::DIFFERENCE: return integerCell(reduceTo(rescaled(left) - rescaled(right), bits, true));
    case Operation::BITWISE_AND: return integerCell(reduceTo(rescaled(left) & rescaled(right), bits, true));
    case Operation::REMAINDER: {
        const int128 x = rescaled(left);
        const int128 y = rescaled(right);
        if (y == 0) {
            return nullCell();
        }
        return integerCell(reduceTo(x - (x / y) * y, bits, true));
    }
    case Operation::PRODUCT: {
        int128 product = wrap(uint128(exactStored(left)) * uint128(exactStored(right)));
        const int32 shift = scale - leftScale - rightScale;
        product = shift >= 0 ? wrap(uint128(product) * uint128(tenPower(shift))) : product / tenPower(-shift);
        return integerCell(reduceTo(product, bits, true));
    }
    case Operation::QUOTIENT: {
        const int128 divisor = exactStored(right);
        if (divisor == 0) {
            return nullCell();
        }
        const int32 shift = rightScale + scale - leftScale;
        const int128 x = exactStored(left);
        const int128 dividend = shift >= 0 ? wrap(uint128(x) * uint128(tenPower(shift))) : x / tenPower(-shift);
        const int128 quotient = divisor == -1 ? wrap(uint128(0) - uint128(dividend)) : dividend / divisor;
        return integerCell(reduceTo(quotient, bits, true));
    }
    }
    return nullCell();
}

// The expected result row: NULL when an operand row is NULL.
inline Cell expectedCell(Operation op, const TypedCell& left, const TypedCell& right, const LogicalType& result) {
    if (left.cell.null || right.cell.null) {
        return nullCell();
    }
    switch (result.id()) {
    case LogicalTypeId::FLOAT: return floatingResultOf<float>(op, left, right);
    case LogicalTypeId::DOUBLE: return floatingResultOf<double>(op, left, right);
    case LogicalTypeId::DECIMAL:
        return decimalResult(op, left, right, result.getPhysicalType(), result.decimalScale());
    default: return integerResult(op, left, right, result.getPhysicalType());
    }
}

// The expected negation: NULL when the result type cannot hold the negated value.
inline Cell expectedNegation(const TypedCell& input, PhysicalType result) {
    if (input.cell.null) {
        return nullCell();
    }
    if (isFloatingStorage(result)) {
        Cell cell;
        const double value = isFloatingStorage(input.storage) ? input.cell.floating : 0;
        if (result == PhysicalType::FLOAT) {
            cell.floating = isFloatingStorage(input.storage) ? -static_cast<float>(value)
                                                             : -static_cast<float>(static_cast<__float128>(input.cell.integer));
        } else {
            cell.floating = isFloatingStorage(input.storage) ? -value
                                                             : -static_cast<double>(static_cast<__float128>(input.cell.integer));
        }
        return cell;
    }
    int128 negated;
    if (isFloatingStorage(input.storage)) {
        if (std::isnan(input.cell.floating)) {
            return integerCell(0);
        }
        const double truncated = std::trunc(input.cell.floating);
        if (std::fabs(truncated) > 1e30) {
            return nullCell();
        }
        negated = -static_cast<int128>(truncated);
    } else {
        negated = -input.cell.integer;
    }
    const int bits = storageBits(result);
    if (negated < -signedLimit(bits) - 1 || negated > signedLimit(bits)) {
        return nullCell();
    }
    return integerCell(negated);
}

} // namespace orvane::arithmetic_test
