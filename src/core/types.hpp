#pragma once

#include <memory>
#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// How a value is stored; kernels and containers switch on this.
enum class PhysicalType : uint16 {
    TINYINT = 1,
    SMALLINT = 2,
    INTEGER = 3,
    BIGINT = 4,
    UTINYINT = 5,
    USMALLINT = 6,
    UINTEGER = 7,
    UBIGINT = 8,
    FLOAT = 80,
    DOUBLE = 81,
    STRING = 100,
    UNKNOWN = 999,
};

// What a value means. Several ids share one storage type.
enum class LogicalTypeId : uint16 {
    BOOLEAN = 0,
    TINYINT = 1,
    SMALLINT = 2,
    INTEGER = 3,
    BIGINT = 4,
    UTINYINT = 5,
    USMALLINT = 6,
    UINTEGER = 7,
    UBIGINT = 8,
    HASH = 9,
    ADDRESS = 10,
    FLOAT = 80,
    DOUBLE = 81,
    DECIMAL = 90,
    STRING = 100,
    STRUCT = 110,
    DATE = 200,
    TIMESTAMP = 201,
    UNKNOWN = 999,
};

// Comparison and assignment codes of builtin atoms and join conditions.
enum class Binop : uint8 {
    NONE = 0,
    EQUAL = 1,
    UNEQUAL = 2,
    LESS = 3,
    GREATER = 4,
    LESS_OR_EQUAL = 5,
    GREATER_OR_EQUAL = 6,
    ASSIGN = 7,
    IS_NULL = 99,
    IS_NOT_NULL = 100,
};

// Arithmetic codes; NONE is what comparisons pass to getCommonType.
enum class Operator : uint8 {
    ADDITION = 0,
    SUBTRACTION = 1,
    DIVISION = 2,
    MULTIPLICATION = 3,
    MODULO = 4,
    NONE = 5,
};

class LogicalTypeExtraData {
public:
    virtual ~LogicalTypeExtraData() = default;
    virtual bool equals(const LogicalTypeExtraData& other) const = 0;
};

class LogicalTypeDecimalData : public LogicalTypeExtraData {
public:
    LogicalTypeDecimalData(int32 width, int32 scale) : width(width), scale(scale) {}
    bool equals(const LogicalTypeExtraData& other) const override;

    int32 width;
    int32 scale;
};

// The largest DECIMAL width the engine stores (the widest fits in 64 bits).
inline constexpr int32 MAX_DECIMAL_WIDTH = 18;

class LogicalType {
public:
    LogicalType() : LogicalType(LogicalTypeId::UNKNOWN) {}
    LogicalType(LogicalTypeId id); // NOLINT: ids convert implicitly, as everywhere in the engine
    LogicalType(PhysicalType physical, LogicalTypeId id, std::shared_ptr<LogicalTypeExtraData> extra = nullptr)
        : physical_(physical), id_(id), extra_(std::move(extra)) {}

    static LogicalType createDecimal(int32 width, int32 scale);
    static LogicalType createDate() { return {PhysicalType::INTEGER, LogicalTypeId::DATE}; }
    static LogicalType createTimestamp() { return {PhysicalType::BIGINT, LogicalTypeId::TIMESTAMP}; }

    PhysicalType getPhysicalType() const { return physical_; }
    LogicalTypeId id() const { return id_; }
    const std::shared_ptr<LogicalTypeExtraData>& extraInfo() const { return extra_; }

    // Width and scale of a DECIMAL; 0 for every other type.
    int32 decimalWidth() const;
    int32 decimalScale() const;

    std::string toString() const;

    friend bool operator==(const LogicalType& left, const LogicalType& right);
    friend bool operator!=(const LogicalType& left, const LogicalType& right) { return !(left == right); }

private:
    PhysicalType physical_;
    LogicalTypeId id_;
    std::shared_ptr<LogicalTypeExtraData> extra_;
};

PhysicalType logicalTypeToPhysicalType(LogicalTypeId id);
LogicalTypeId physicalTypeToLogicalType(PhysicalType type);
std::string logicalTypeToString(LogicalTypeId id);
std::string physicalTypeToString(PhysicalType type);
PhysicalType physicalTypeFromString(const std::string& text);
LogicalType logicalTypeFromString(const std::string& text);
uint64 getPhysicalTypeSize(PhysicalType type);
bool typeIsConstantSize(PhysicalType type);
// Integers of one of the eight widths, signed or unsigned.
bool isIntegerStorage(PhysicalType type);
// Integers or floating point numbers.
bool isNumericStorage(PhysicalType type);
// The storage types a DECIMAL may have.
bool isDecimalStorage(PhysicalType type);
// The eight integer types, FLOAT and DOUBLE: the types whose values are the numbers of their own
// storage type (not BOOLEAN, HASH, ADDRESS, DATE, TIMESTAMP or DECIMAL, which borrow one).
bool isNumericTypeId(LogicalTypeId id);
// Those and HASH and ADDRESS, whose UBIGINT storage reads as unsigned numbers.
bool isStoredNumberTypeId(LogicalTypeId id);
bool isUnsigned(const LogicalType& type);
uint64 nextPowerOfTwo(uint64 n);

std::string getBinopStr(Binop op);
Binop getFlippedBinop(Binop op);
char getOperatorChar(Operator op);
Operator getCharOperator(char c);

} // namespace orvane
