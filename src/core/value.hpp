#pragma once

#include <string>
#include <type_traits>

#include "core/orva_string.hpp"
#include "core/types.hpp"

namespace orvane {

// One typed scalar outside the columns. Typed by storage only: a DATE is an INTEGER value,
// a DECIMAL its scaled integer; the logical type travels beside it where it matters.
class Value {
public:
    Value() : type_(PhysicalType::INTEGER) { number_.bigint = 0; }
    Value(int8 v) : Value() { set(PhysicalType::TINYINT, &Number::tinyint, v); }     // NOLINT
    Value(int16 v) : Value() { set(PhysicalType::SMALLINT, &Number::smallint, v); }  // NOLINT
    Value(int32 v) : Value() { set(PhysicalType::INTEGER, &Number::integer, v); }    // NOLINT
    Value(int64 v) : Value() { set(PhysicalType::BIGINT, &Number::bigint, v); }      // NOLINT
    Value(uint8 v) : Value() { set(PhysicalType::UTINYINT, &Number::utinyint, v); }  // NOLINT
    Value(uint16 v) : Value() { set(PhysicalType::USMALLINT, &Number::usmallint, v); } // NOLINT
    Value(uint32 v) : Value() { set(PhysicalType::UINTEGER, &Number::uinteger, v); } // NOLINT
    Value(uint64 v) : Value() { set(PhysicalType::UBIGINT, &Number::ubigint, v); }   // NOLINT
    Value(float v) : Value() { set(PhysicalType::FLOAT, &Number::float_, v); }       // NOLINT
    Value(double v) : Value() { set(PhysicalType::DOUBLE, &Number::double_, v); }    // NOLINT
    Value(std::string text) : Value() { setText(std::move(text)); }                  // NOLINT
    Value(const char* text) : Value() { setText(std::string(text)); }                // NOLINT
    Value(const OrvaString& text) : Value() { setText(text.getString()); }           // NOLINT

    static Value null();
    static Value minimumValue(const PhysicalType& type);
    static Value maximumValue(const PhysicalType& type);
    // Reads one stored value of the given storage type from memory.
    static Value cast(PhysicalType type, const_data_ptr_t memory);

    PhysicalType getPhysicalType() const { return type_; }
    void setConstantType(PhysicalType type) { type_ = type; }
    bool isNull() const { return isNull_; }

    template <class T>
    T& getValueUnsafe() {
        if constexpr (std::is_same_v<T, std::string>) {
            return text_;
        } else {
            return *reinterpret_cast<T*>(&number_);
        }
    }
    template <class T>
    const T& getValueUnsafe() const {
        return const_cast<Value*>(this)->getValueUnsafe<T>();
    }

    bool isDoubleQuotedString() const;
    Value clone() const { return cast(type_); }
    Value cast(PhysicalType target) const;
    // Converts with the rules of the vector casts into the full logical type; false on failure.
    bool tryCastAs(const LogicalType& target, Value& result, std::string* errorText = nullptr) const;
    std::string toString() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
    bool operator<(const Value& other) const;
    bool operator>(const Value& other) const { return !(*this == other) && !(*this < other); }
    bool operator<=(const Value& other) const { return *this == other || *this < other; }
    bool operator>=(const Value& other) const { return !(*this < other); }

private:
    union Number {
        int8 tinyint;
        int16 smallint;
        int32 integer;
        int64 bigint;
        uint8 utinyint;
        uint16 usmallint;
        uint32 uinteger;
        uint64 ubigint;
        float float_;
        double double_;
    };

    template <class T>
    void set(PhysicalType type, T Number::*member, T v) {
        type_ = type;
        number_.ubigint = 0;
        number_.*member = v;
    }
    void setText(std::string text) {
        type_ = PhysicalType::STRING;
        text_ = std::move(text);
    }

    Number number_;
    std::string text_;
    PhysicalType type_;
    bool isNull_ = false;
};

} // namespace orvane
