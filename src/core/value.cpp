#include "core/value.hpp"

#include <cstring>
#include <type_traits>

#include "core/error_handler.hpp"
#include "core/float_to_integer.hpp"
#include "core/numeric_limits.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

constexpr const char* CAST_NOT_IMPLEMENTED = "Cast not implemented.";

// Integer to integer keeps the low bits of the source extended by its signedness (modular
// conversion). Floating to a type of 32 bits or fewer goes through a saturated int32 (uint32
// for UINTEGER), then keeps the low bits; to 64 bits it saturates at the target's limits.
template <class DST, class SRC>
DST convertNumber(SRC value) {
    if constexpr (std::is_floating_point_v<SRC> && std::is_integral_v<DST>) {
        if constexpr (std::is_same_v<DST, uint32> || sizeof(DST) == 8) {
            return truncateSaturating<DST>(value);
        } else {
            return static_cast<DST>(truncateSaturating<int32>(value));
        }
    } else {
        return static_cast<DST>(value);
    }
}

} // namespace

Value Value::null() {
    Value result;
    result.isNull_ = true;
    return result;
}

Value Value::minimumValue(const PhysicalType& type) {
    Value result;
    if (!visitNumericStorage(type, [&](auto zero) { result = Value(NumericLimits<decltype(zero)>::minimum()); })) {
        ErrorHandler::errorNotImplemented("Minimum value not implemented.");
    }
    return result;
}

Value Value::maximumValue(const PhysicalType& type) {
    Value result;
    if (!visitNumericStorage(type, [&](auto zero) { result = Value(NumericLimits<decltype(zero)>::maximum()); })) {
        ErrorHandler::errorNotImplemented("Maximum value not implemented.");
    }
    return result;
}

Value Value::cast(PhysicalType type, const_data_ptr_t memory) {
    if (type == PhysicalType::STRING) {
        OrvaString text;
        std::memcpy(&text, memory, sizeof(OrvaString));
        return Value(text);
    }
    Value result;
    const bool numeric = visitNumericStorage(type, [&](auto zero) {
        decltype(zero) stored;
        std::memcpy(&stored, memory, sizeof(stored));
        result = Value(stored);
    });
    if (!numeric) {
        ErrorHandler::errorNotImplemented(CAST_NOT_IMPLEMENTED);
    }
    return result;
}

bool Value::isDoubleQuotedString() const {
    return type_ == PhysicalType::STRING && text_.size() >= 2 && text_.front() == '"' && text_.back() == '"';
}

Value Value::cast(PhysicalType target) const {
    if (isNull_) {
        return null();
    }
    if (target == PhysicalType::STRING) {
        // A text stops at its first zero byte, as it would in a C string.
        return type_ == PhysicalType::STRING ? Value(std::string(text_.c_str())) : Value(toString());
    }
    Value result;
    const bool numericTarget = visitNumericStorage(target, [&](auto targetZero) {
        const bool numericSource = visitNumericStorage(type_, [&](auto sourceZero) {
            result = Value(convertNumber<decltype(targetZero)>(getValueUnsafe<decltype(sourceZero)>()));
        });
        if (!numericSource) {
            ErrorHandler::errorNotImplemented("Term getValue not supported");
        }
    });
    if (!numericTarget) {
        ErrorHandler::errorNotImplemented(CAST_NOT_IMPLEMENTED);
    }
    return result;
}

std::string Value::toString() const {
    if (isNull_) {
        return "NULL";
    }
    if (type_ == PhysicalType::STRING) {
        return text_;
    }
    // Floating values print in fixed notation with six decimals; narrow integers print as
    // numbers, never as characters. Any other type prints as nothing.
    std::string text;
    visitNumericStorage(type_, [&](auto zero) {
        using T = decltype(zero);
        if constexpr (std::is_floating_point_v<T>) {
            text = std::to_string(static_cast<double>(getValueUnsafe<T>()));
        } else {
            text = std::to_string(+getValueUnsafe<T>());
        }
    });
    return text;
}

bool Value::operator==(const Value& other) const {
    if (isNull_ || other.isNull_) {
        return isNull_ && other.isNull_;
    }
    if (type_ != other.type_) {
        return false;
    }
    if (type_ == PhysicalType::STRING) {
        return text_ == other.text_;
    }
    bool equal = false;
    visitNumericStorage(type_, [&](auto zero) {
        using T = decltype(zero);
        equal = getValueUnsafe<T>() == other.getValueUnsafe<T>();
    });
    return equal;
}

bool Value::operator<(const Value& other) const {
    // Only the left type decides: the right value's storage is read as that type.
    if (type_ == PhysicalType::STRING) {
        // std::string compares its bytes as unsigned characters, a proper prefix first.
        return text_ < other.text_;
    }
    bool less = false;
    visitNumericStorage(type_, [&](auto zero) {
        using T = decltype(zero);
        less = getValueUnsafe<T>() < other.getValueUnsafe<T>();
    });
    return less;
}

} // namespace orvane
