#include "core/types.hpp"

#include <algorithm>
#include <charconv>

#include "core/error_handler.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

bool LogicalTypeDecimalData::equals(const LogicalTypeExtraData& other) const {
    auto* decimal = dynamic_cast<const LogicalTypeDecimalData*>(&other);
    return decimal != nullptr && typeid(*decimal) == typeid(*this) && decimal->width == width &&
           decimal->scale == scale;
}

LogicalType::LogicalType(LogicalTypeId id) : physical_(logicalTypeToPhysicalType(id)), id_(id) {
    if (id == LogicalTypeId::DECIMAL) {
        extra_ = std::make_shared<LogicalTypeDecimalData>(0, 0);
    }
}

LogicalType LogicalType::createDecimal(int32 width, int32 scale) {
    if (width > MAX_DECIMAL_WIDTH) {
        ErrorHandler::errorNotImplemented("DECIMAL type with precision > 18 not supported!");
    }
    // A scale the storage cannot hold would index past the powers of ten.
    if (scale < 0 || scale > MAX_DECIMAL_WIDTH || scale > std::max(width, 0)) {
        ErrorHandler::errorNotImplemented("DECIMAL type with scale " + std::to_string(scale) +
                                          " not supported for precision " + std::to_string(width) + "!");
    }
    PhysicalType physical = width < 5    ? PhysicalType::SMALLINT
                            : width < 10 ? PhysicalType::INTEGER
                                         : PhysicalType::BIGINT;
    return {physical, LogicalTypeId::DECIMAL, std::make_shared<LogicalTypeDecimalData>(width, scale)};
}

int32 LogicalType::decimalWidth() const {
    auto* decimal = dynamic_cast<const LogicalTypeDecimalData*>(extra_.get());
    return decimal == nullptr ? 0 : decimal->width;
}

int32 LogicalType::decimalScale() const {
    auto* decimal = dynamic_cast<const LogicalTypeDecimalData*>(extra_.get());
    return decimal == nullptr ? 0 : decimal->scale;
}

std::string LogicalType::toString() const {
    return "LogicalType(" + logicalTypeToString(id_) + ", PType(" + physicalTypeToString(physical_) + "))";
}

bool operator==(const LogicalType& left, const LogicalType& right) {
    if (left.physical_ != right.physical_ || left.id_ != right.id_) {
        return false;
    }
    if (left.extra_ == right.extra_) {
        return true;
    }
    if (!left.extra_ || !right.extra_) {
        return false;
    }
    return left.extra_->equals(*right.extra_);
}

PhysicalType logicalTypeToPhysicalType(LogicalTypeId id) {
    switch (id) {
    case LogicalTypeId::BOOLEAN:
    case LogicalTypeId::UTINYINT: return PhysicalType::UTINYINT;
    case LogicalTypeId::TINYINT: return PhysicalType::TINYINT;
    case LogicalTypeId::SMALLINT: return PhysicalType::SMALLINT;
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::DATE: return PhysicalType::INTEGER;
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::DECIMAL:
    case LogicalTypeId::TIMESTAMP: return PhysicalType::BIGINT;
    case LogicalTypeId::USMALLINT: return PhysicalType::USMALLINT;
    case LogicalTypeId::UINTEGER: return PhysicalType::UINTEGER;
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH:
    case LogicalTypeId::ADDRESS: return PhysicalType::UBIGINT;
    case LogicalTypeId::FLOAT: return PhysicalType::FLOAT;
    case LogicalTypeId::DOUBLE: return PhysicalType::DOUBLE;
    case LogicalTypeId::STRING: return PhysicalType::STRING;
    default: return PhysicalType::UNKNOWN;
    }
}

bool isIntegerStorage(PhysicalType type) {
    const auto code = static_cast<uint16>(type);
    return code >= static_cast<uint16>(PhysicalType::TINYINT) && code <= static_cast<uint16>(PhysicalType::UBIGINT);
}

bool isNumericStorage(PhysicalType type) {
    return isIntegerStorage(type) || type == PhysicalType::FLOAT || type == PhysicalType::DOUBLE;
}

bool isDecimalStorage(PhysicalType type) {
    return visitDecimalStorage(type, [](auto) {});
}

bool isNumericTypeId(LogicalTypeId id) {
    const PhysicalType storage = logicalTypeToPhysicalType(id);
    return isNumericStorage(storage) && physicalTypeToLogicalType(storage) == id;
}

bool isStoredNumberTypeId(LogicalTypeId id) {
    return isNumericTypeId(id) || id == LogicalTypeId::HASH || id == LogicalTypeId::ADDRESS;
}

// The numeric and text ids share their codes with their storage types.
LogicalTypeId physicalTypeToLogicalType(PhysicalType type) {
    return isNumericStorage(type) || type == PhysicalType::STRING ? static_cast<LogicalTypeId>(type)
                                                                  : LogicalTypeId::UNKNOWN;
}

std::string logicalTypeToString(LogicalTypeId id) {
    switch (id) {
    case LogicalTypeId::BOOLEAN: return "BOOLEAN";
    case LogicalTypeId::TINYINT: return "TINYINT";
    case LogicalTypeId::SMALLINT: return "SMALLINT";
    case LogicalTypeId::INTEGER: return "INTEGER";
    case LogicalTypeId::BIGINT: return "BIGINT";
    case LogicalTypeId::UTINYINT: return "UTINYINT";
    case LogicalTypeId::USMALLINT: return "USMALLINT";
    case LogicalTypeId::UINTEGER: return "UINTEGER";
    case LogicalTypeId::UBIGINT: return "UBIGINT";
    case LogicalTypeId::HASH: return "HASH";
    case LogicalTypeId::ADDRESS: return "ADDRESS";
    case LogicalTypeId::FLOAT: return "FLOAT";
    case LogicalTypeId::DOUBLE: return "DOUBLE";
    case LogicalTypeId::DECIMAL: return "DECIMAL";
    case LogicalTypeId::STRING: return "STRING";
    case LogicalTypeId::STRUCT: return "STRUCT";
    case LogicalTypeId::DATE: return "DATE";
    case LogicalTypeId::TIMESTAMP: return "TIMESTAMP";
    case LogicalTypeId::UNKNOWN: return "UNKNOWN";
    default: return "INVALID_CONSTANT_TYPE";
    }
}

std::string physicalTypeToString(PhysicalType type) {
    switch (type) {
    case PhysicalType::TINYINT: return "TINYINT";
    case PhysicalType::SMALLINT: return "SMALLINT";
    case PhysicalType::INTEGER: return "INTEGER";
    case PhysicalType::BIGINT: return "BIGINT";
    case PhysicalType::UTINYINT: return "UTINYINT";
    case PhysicalType::USMALLINT: return "USMALLINT";
    case PhysicalType::UINTEGER: return "UINTEGER";
    case PhysicalType::UBIGINT: return "UBIGINT";
    case PhysicalType::FLOAT: return "FLOAT";
    case PhysicalType::DOUBLE: return "DOUBLE";
    case PhysicalType::STRING: return "STRING";
    case PhysicalType::UNKNOWN: return "UNKNOWN";
    default: return "INVALID_CONSTANT_TYPE";
    }
}

PhysicalType physicalTypeFromString(const std::string& text) {
    static constexpr PhysicalType ALL[] = {
        PhysicalType::TINYINT,  PhysicalType::SMALLINT,  PhysicalType::INTEGER,  PhysicalType::BIGINT,
        PhysicalType::UTINYINT, PhysicalType::USMALLINT, PhysicalType::UINTEGER, PhysicalType::UBIGINT,
        PhysicalType::FLOAT,    PhysicalType::DOUBLE,    PhysicalType::STRING,   PhysicalType::UNKNOWN};
    for (PhysicalType type : ALL) {
        if (physicalTypeToString(type) == text) {
            return type;
        }
    }
    return PhysicalType::UNKNOWN;
}

namespace {

constexpr const char* DECIMAL_FORM_ERROR = "Invalid DECIMAL type string (expected DECIMAL(p,s))";

// Reads a run of digits; a value past int32 is refused with the form's own message.
int32 parseDecimalPart(const std::string& digits, const char* message) {
    if (digits.empty()) {
        ErrorHandler::errorNotImplemented(DECIMAL_FORM_ERROR);
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            ErrorHandler::errorNotImplemented(message);
        }
    }
    int32 value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        ErrorHandler::errorNotImplemented(message);
    }
    return value;
}

} // namespace

LogicalType logicalTypeFromString(const std::string& text) {
    static constexpr LogicalTypeId NAMED[] = {
        LogicalTypeId::BOOLEAN,  LogicalTypeId::TINYINT,   LogicalTypeId::SMALLINT, LogicalTypeId::INTEGER,
        LogicalTypeId::BIGINT,   LogicalTypeId::UTINYINT,  LogicalTypeId::USMALLINT, LogicalTypeId::UINTEGER,
        LogicalTypeId::UBIGINT,  LogicalTypeId::HASH,      LogicalTypeId::ADDRESS,  LogicalTypeId::FLOAT,
        LogicalTypeId::DOUBLE,   LogicalTypeId::STRING,    LogicalTypeId::STRUCT,   LogicalTypeId::DATE,
        LogicalTypeId::TIMESTAMP, LogicalTypeId::UNKNOWN};
    for (LogicalTypeId id : NAMED) {
        if (logicalTypeToString(id) == text) {
            return {logicalTypeToPhysicalType(id), id};
        }
    }
    if (text.rfind("DECIMAL", 0) != 0) {
        return {PhysicalType::UNKNOWN, LogicalTypeId::UNKNOWN};
    }
    if (text.size() <= 9 || text[7] != '(' || text.back() != ')') {
        ErrorHandler::errorNotImplemented(DECIMAL_FORM_ERROR);
    }
    std::string inside = text.substr(8, text.size() - 9);
    size_t comma = inside.find(',');
    if (comma == std::string::npos) {
        ErrorHandler::errorNotImplemented(DECIMAL_FORM_ERROR);
    }
    std::string widthText = inside.substr(0, comma);
    std::string scaleText = inside.substr(comma + 1);
    if (widthText.empty() || scaleText.empty()) {
        ErrorHandler::errorNotImplemented(DECIMAL_FORM_ERROR);
    }
    int32 width = parseDecimalPart(widthText, "Invalid DECIMAL precision (expected digits only)");
    int32 scale = parseDecimalPart(scaleText, "Invalid DECIMAL scale (expected digits only)");
    return LogicalType::createDecimal(width, scale);
}

uint64 getPhysicalTypeSize(PhysicalType type) {
    uint64 size = 0;
    if (!visitValueStorage(type, [&size](auto element) { size = sizeof(element); })) {
        ErrorHandler::errorNotImplemented("Invalid type conversion from ConstantType");
    }
    return size;
}

bool typeIsConstantSize(PhysicalType type) {
    return isNumericStorage(type);
}

bool isUnsigned(const LogicalType& type) {
    auto physical = type.getPhysicalType();
    return physical >= PhysicalType::UTINYINT && physical <= PhysicalType::UBIGINT;
}

uint64 nextPowerOfTwo(uint64 n) {
    uint64 power = 1;
    while (power < n) {
        power <<= 1;
    }
    return power;
}

std::string getBinopStr(Binop op) {
    switch (op) {
    case Binop::NONE: return "";
    case Binop::EQUAL: return "==";
    case Binop::UNEQUAL: return "!=";
    case Binop::LESS: return "<";
    case Binop::GREATER: return ">";
    case Binop::LESS_OR_EQUAL: return "<=";
    case Binop::GREATER_OR_EQUAL: return ">=";
    case Binop::ASSIGN: return "=";
    case Binop::IS_NULL: return "IS NULL";
    case Binop::IS_NOT_NULL: return "IS NOT NULL";
    default: ErrorHandler::errorNotImplemented("Binop not implemented");
    }
}

Binop getFlippedBinop(Binop op) {
    switch (op) {
    case Binop::LESS: return Binop::GREATER;
    case Binop::GREATER: return Binop::LESS;
    case Binop::LESS_OR_EQUAL: return Binop::GREATER_OR_EQUAL;
    case Binop::GREATER_OR_EQUAL: return Binop::LESS_OR_EQUAL;
    case Binop::NONE:
    case Binop::EQUAL:
    case Binop::UNEQUAL:
    case Binop::ASSIGN:
    case Binop::IS_NULL:
    case Binop::IS_NOT_NULL: return op;
    default: ErrorHandler::errorNotImplemented("Binop not implemented");
    }
}

char getOperatorChar(Operator op) {
    switch (op) {
    case Operator::ADDITION: return '+';
    case Operator::SUBTRACTION: return '-';
    case Operator::DIVISION: return '/';
    case Operator::MULTIPLICATION: return '*';
    case Operator::MODULO: return '%';
    default: ErrorHandler::errorNotImplemented("Invalid operator conversion from Operator");
    }
}

Operator getCharOperator(char c) {
    switch (c) {
    case '+': return Operator::ADDITION;
    case '-': return Operator::SUBTRACTION;
    case '/': return Operator::DIVISION;
    case '*': return Operator::MULTIPLICATION;
    case '%': return Operator::MODULO;
    default: ErrorHandler::errorNotImplemented("Invalid operator conversion from char");
    }
}

} // namespace orvane
