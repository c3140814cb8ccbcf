#include "comparison_reference.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::comparison_test {

namespace {

// A non-negative integer of any size, 32-bit limbs, least significant first.
class BigNatural {
public:
    explicit BigNatural(unsigned __int128 value) {
        while (value != 0) {
            limbs_.push_back(static_cast<uint32>(value));
            value >>= 32;
        }
    }

    void multiply(uint32 factor) {
        uint64 carry = 0;
        for (uint32& limb : limbs_) {
            const uint64 product = uint64(limb) * factor + carry;
            limb = static_cast<uint32>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<uint32>(carry));
        }
        trim();
    }

    void shiftLeft(uint64 bits) {
        for (; bits >= 16; bits -= 16) {
            multiply(1u << 16);
        }
        multiply(1u << bits);
    }

    friend int compare(const BigNatural& a, const BigNatural& b) {
        if (a.limbs_.size() != b.limbs_.size()) {
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        }
        for (size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    std::vector<uint32> limbs_;
};

// sign * magnitude * 2^twos / 10^tens, or NaN, or an infinity (sign set).
struct ExactNumber {
    bool nan = false;
    bool infinite = false;
    int sign = 0;
    unsigned __int128 magnitude = 0;
    int64 twos = 0;
    int64 tens = 0;
};

ExactNumber fromInteger(__int128 value, int64 scale) {
    ExactNumber number;
    number.sign = value < 0 ? -1 : value > 0 ? 1 : 0;
    number.magnitude = value < 0 ? static_cast<unsigned __int128>(-value) : static_cast<unsigned __int128>(value);
    number.tens = scale;
    return number;
}

ExactNumber fromDouble(double value) {
    ExactNumber number;
    if (std::isnan(value)) {
        number.nan = true;
        return number;
    }
    number.sign = value < 0 ? -1 : value > 0 ? 1 : 0;
    if (std::isinf(value)) {
        number.infinite = true;
        return number;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    number.magnitude = static_cast<uint64>(std::ldexp(fraction, 53));
    number.twos = exponent - 53;
    return number;
}

ExactNumber exactNumber(const Value& cell, const LogicalType& type) {
    const int64 scale = type.id() == LogicalTypeId::DECIMAL ? type.decimalScale() : 0;
    switch (cell.getPhysicalType()) {
    case PhysicalType::TINYINT: return fromInteger(cell.getValueUnsafe<int8>(), scale);
    case PhysicalType::SMALLINT: return fromInteger(cell.getValueUnsafe<int16>(), scale);
    case PhysicalType::INTEGER: return fromInteger(cell.getValueUnsafe<int32>(), scale);
    case PhysicalType::BIGINT: return fromInteger(cell.getValueUnsafe<int64>(), scale);
    case PhysicalType::UTINYINT: return fromInteger(cell.getValueUnsafe<uint8>(), scale);
    case PhysicalType::USMALLINT: return fromInteger(cell.getValueUnsafe<uint16>(), scale);
    case PhysicalType::UINTEGER: return fromInteger(cell.getValueUnsafe<uint32>(), scale);
    case PhysicalType::UBIGINT: return fromInteger(cell.getValueUnsafe<uint64>(), scale);
    case PhysicalType::FLOAT: return fromDouble(cell.getValueUnsafe<float>());
    case PhysicalType::DOUBLE: return fromDouble(cell.getValueUnsafe<double>());
    default: throw std::logic_error("not a number cell");
    }
}

// |a| against |b| for finite numbers: a.m * 2^a.t * 10^b.s against b.m * 2^b.t * 10^a.s.
int compareMagnitudes(const ExactNumber& a, const ExactNumber& b) {
    BigNatural left(a.magnitude);
    BigNatural right(b.magnitude);
    for (int64 i = 0; i < b.tens; i++) {
        left.multiply(10);
    }
    for (int64 i = 0; i < a.tens; i++) {
        right.multiply(10);
    }
    const int64 lowest = std::min(a.twos, b.twos);
    left.shiftLeft(static_cast<uint64>(a.twos - lowest));
    right.shiftLeft(static_cast<uint64>(b.twos - lowest));
    return compare(left, right);
}

ReferenceOrder orderOf(int comparison) {
    return comparison < 0 ? ReferenceOrder::LESS : comparison > 0 ? ReferenceOrder::GREATER : ReferenceOrder::EQUAL;
}

ReferenceOrder compareNumbers(const ExactNumber& a, const ExactNumber& b) {
    if (a.nan || b.nan) {
        return ReferenceOrder::UNORDERED;
    }
    if (a.sign != b.sign) {
        return orderOf(a.sign - b.sign);
    }
    if (a.infinite || b.infinite) {
        return orderOf(a.sign * (int(a.infinite) - int(b.infinite)));
    }
    return orderOf(a.sign * compareMagnitudes(a, b));
}

bool isPlainNumber(LogicalTypeId id) {
    switch (id) {
    case LogicalTypeId::BOOLEAN:
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::UTINYINT:
    case LogicalTypeId::USMALLINT:
    case LogicalTypeId::UINTEGER:
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH:
    case LogicalTypeId::ADDRESS:
    case LogicalTypeId::FLOAT:
    case LogicalTypeId::DOUBLE: return true;
    default: return false;
    }
}

bool hasStorage(PhysicalType type) {
    return type != PhysicalType::UNKNOWN;
}

} // namespace

ReferenceOrder referenceOrder(const Value& left, const LogicalType& leftType, const Value& right,
                              const LogicalType& rightType) {
    if (left.getPhysicalType() == PhysicalType::STRING) {
        const int comparison = left.getValueUnsafe<std::string>().compare(right.getValueUnsafe<std::string>());
        return orderOf(comparison);
    }
    // A DATE beside a TIMESTAMP stands for the instant of its midnight, in microseconds.
    auto instant = [](const Value& cell, const LogicalType& type, const LogicalType& other) {
        if (type.id() == LogicalTypeId::DATE && other.id() == LogicalTypeId::TIMESTAMP) {
            return fromInteger(static_cast<__int128>(cell.getValueUnsafe<int32>()) * 86400000000, 0);
        }
        return exactNumber(cell, type);
    };
    return compareNumbers(instant(left, leftType, rightType), instant(right, rightType, leftType));
}

bool referenceHolds(Binop op, ReferenceOrder order) {
    switch (op) {
    case Binop::EQUAL: return order == ReferenceOrder::EQUAL;
    case Binop::UNEQUAL: return order != ReferenceOrder::EQUAL;
    case Binop::LESS: return order == ReferenceOrder::LESS;
    case Binop::GREATER: return order == ReferenceOrder::GREATER;
    case Binop::LESS_OR_EQUAL: return order == ReferenceOrder::LESS || order == ReferenceOrder::EQUAL;
    case Binop::GREATER_OR_EQUAL: return order == ReferenceOrder::GREATER || order == ReferenceOrder::EQUAL;
    default: throw std::logic_error("not a comparison");
    }
}

bool referenceAccepts(const LogicalType& left, const LogicalType& right) {
    const LogicalTypeId l = left.id();
    const LogicalTypeId r = right.id();
    const bool leftDecimal = l == LogicalTypeId::DECIMAL;
    const bool rightDecimal = r == LogicalTypeId::DECIMAL;
    const bool leftNumber = isPlainNumber(l) || leftDecimal;
    const bool rightNumber = isPlainNumber(r) || rightDecimal;
    if (left.getPhysicalType() == right.getPhysicalType()) {
        if ((leftDecimal || rightDecimal) && left.decimalScale() != right.decimalScale()) {
            return leftNumber && rightNumber;
        }
        return hasStorage(left.getPhysicalType());
    }
    if (leftNumber && rightNumber) {
        return true;
    }
    if (leftDecimal && r == LogicalTypeId::STRING) {
        return true;
    }
    return (l == LogicalTypeId::STRING && r == LogicalTypeId::DATE) ||
           (l == LogicalTypeId::DATE && r == LogicalTypeId::STRING) ||
           (l == LogicalTypeId::DATE && r == LogicalTypeId::TIMESTAMP) ||
           (l == LogicalTypeId::TIMESTAMP && r == LogicalTypeId::DATE);
}

} // namespace orvane::comparison_test
