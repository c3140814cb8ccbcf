#include "parser/term.hpp"

#include <limits>
#include <type_traits>

#include "core/error_handler.hpp"
#include "core/hash.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

constexpr const char* ANONYMOUS_VARIABLE = "_";

// Stores n in the value as the narrowest signed type that holds it. Only the number and the
// storage type change; the union is cleared first so no bytes of an older, wider number remain.
void storeNarrowestSigned(Value& value, int64 n) {
    value.getValueUnsafe<uint64>() = 0;
    if (n >= std::numeric_limits<int8>::min() && n <= std::numeric_limits<int8>::max()) {
        value.getValueUnsafe<int8>() = static_cast<int8>(n);
        value.setConstantType(PhysicalType::TINYINT);
    } else if (n >= std::numeric_limits<int16>::min() && n <= std::numeric_limits<int16>::max()) {
        value.getValueUnsafe<int16>() = static_cast<int16>(n);
        value.setConstantType(PhysicalType::SMALLINT);
    } else if (n >= std::numeric_limits<int32>::min() && n <= std::numeric_limits<int32>::max()) {
        value.getValueUnsafe<int32>() = static_cast<int32>(n);
        value.setConstantType(PhysicalType::INTEGER);
    } else {
        value.getValueUnsafe<int64>() = n;
        value.setConstantType(PhysicalType::BIGINT);
    }
}

void storeNarrowestUnsigned(Value& value, uint64 n) {
    value.getValueUnsafe<uint64>() = 0;
    if (n <= std::numeric_limits<uint8>::max()) {
        value.getValueUnsafe<uint8>() = static_cast<uint8>(n);
        value.setConstantType(PhysicalType::UTINYINT);
    } else if (n <= std::numeric_limits<uint16>::max()) {
        value.getValueUnsafe<uint16>() = static_cast<uint16>(n);
        value.setConstantType(PhysicalType::USMALLINT);
    } else if (n <= std::numeric_limits<uint32>::max()) {
        value.getValueUnsafe<uint32>() = static_cast<uint32>(n);
        value.setConstantType(PhysicalType::UINTEGER);
    } else {
        value.getValueUnsafe<uint64>() = n;
        value.setConstantType(PhysicalType::UBIGINT);
    }
}

// Narrow integers hash their stored bits zero-extended, whatever their signedness.
uint64 hashValue(const Value& value) {
    uint64 hash = 0;
    const bool numeric = visitNumericStorage(value.getPhysicalType(), [&](auto element) {
        using T = decltype(element);
        if constexpr (std::is_integral_v<T>) {
            hash = Hash(value.getValueUnsafe<std::make_unsigned_t<T>>());
        } else {
            hash = Hash(value.getValueUnsafe<T>());
        }
    });
    return numeric ? hash : Hash(value.getValueUnsafe<std::string>());
}

} // namespace

Term::Term() = default;

Term::Term(bool negative) : negative_(negative) {}

Term::Term(int8 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(int16 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(int32 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(int64 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(uint8 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(uint16 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(uint32 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(uint64 value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(float value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(double value) : value_(value), termType_(TermType::CONSTANT) {}
Term::Term(std::string&& text) : value_(std::move(text)), termType_(TermType::CONSTANT) {}
Term::Term(const char* text) : value_(text), termType_(TermType::CONSTANT) {}
Term::Term(Value&& value) : value_(std::move(value)), termType_(TermType::CONSTANT) {}

Term::Term(std::string&& text, bool isVariable)
    : value_(std::move(text)), termType_(isVariable ? TermType::VARIABLE : TermType::CONSTANT) {
    anonymous_ = isVariable && value_.getValueUnsafe<std::string>() == ANONYMOUS_VARIABLE;
}

Term::Term(IntervalTerm interval) : interval_(interval), termType_(TermType::RANGE) {}

Term::Term(Term&& left, Term&& right, Operator op) : termType_(TermType::ARITH) {
    operands_.reserve(2);
    operands_.push_back(std::move(left));
    operands_.push_back(std::move(right));
    operators_.push_back(op);
}

Term Term::createVariable(std::string&& name) {
    return Term(std::move(name), true);
}

Term Term::createVariable(const char* name) {
    return Term(std::string(name), true);
}

Term Term::createNull() {
    return Term(Value::null());
}

Term Term::createRange(int32 low, int32 high) {
    return Term(IntervalTerm{low, high});
}

Term Term::createArith(Term&& left, Term&& right, Operator op) {
    return Term(std::move(left), std::move(right), op);
}

Term Term::createArith(Term&& left, Term&& right, char op) {
    return Term(std::move(left), std::move(right), getOperator(op));
}

Term Term::createSmallestConstantNumericTerm(int64 n) {
    Term term(n);
    storeNarrowestSigned(term.value_, n);
    return term;
}

Term Term::createSmallestConstantNumericTerm(uint64 n) {
    Term term(n);
    storeNarrowestUnsigned(term.value_, n);
    return term;
}

void Term::setConstantNumericTerm(Term& term, int64 n) {
    storeNarrowestSigned(term.value_, n);
}

void Term::setConstantNumericTerm(Term& term, uint64 n) {
    storeNarrowestUnsigned(term.value_, n);
}

Operator Term::getOperator(char op) {
    return getCharOperator(op);
}

PhysicalType Term::getPhysicalType() const {
    return termType_ == TermType::RANGE ? PhysicalType::BIGINT : value_.getPhysicalType();
}

void Term::addInArithTerm(Term&& operand, Operator op) {
    operators_.push_back(op);
    operands_.push_back(std::move(operand));
}

void Term::addInArithTerm(Term&& operand, char op) {
    addInArithTerm(std::move(operand), getOperator(op));
}

void Term::addInArithTermBegin(Term&& operand, Operator op) {
    operands_.insert(operands_.begin(), std::move(operand));
    operators_.insert(operators_.begin(), op);
}

void Term::getVariables(std::unordered_set<std::string>& out) const {
    if (termType_ == TermType::VARIABLE) {
        if (!anonymous_) {
            out.insert(value_.getValueUnsafe<std::string>());
        }
    } else if (termType_ == TermType::ARITH) {
        for (const auto& operand : operands_) {
            operand.getVariables(out);
        }
    }
}

void Term::getVariablesList(std::vector<std::string>& out) const {
    if (termType_ == TermType::VARIABLE) {
        if (!anonymous_) {
            out.push_back(value_.getValueUnsafe<std::string>());
        }
    } else if (termType_ == TermType::ARITH) {
        for (const auto& operand : operands_) {
            operand.getVariablesList(out);
        }
    }
}

bool Term::isGround() const {
    if (termType_ == TermType::VARIABLE) {
        return false;
    }
    if (termType_ == TermType::ARITH) {
        for (const auto& operand : operands_) {
            if (!operand.isGround()) {
                return false;
            }
        }
    }
    return true;
}

bool Term::containsConstant() const {
    for (const auto& operand : operands_) {
        if (operand.termType_ == TermType::CONSTANT) {
            return true;
        }
    }
    return false;
}

bool Term::containsOrIsConstant() const {
    return termType_ == TermType::CONSTANT || containsConstant();
}

bool Term::containsNestedArith() const {
    for (const auto& operand : operands_) {
        if (operand.termType_ == TermType::ARITH) {
            return true;
        }
    }
    return false;
}

void Term::replaceVariable(const std::string& from, const std::string& to) {
    switch (termType_) {
    case TermType::CONSTANT:
    case TermType::RANGE:
    case TermType::NOT_SET: return;
    case TermType::VARIABLE:
        if (value_.getValueUnsafe<std::string>() == from) {
            value_.getValueUnsafe<std::string>() = to;
            anonymous_ = to == ANONYMOUS_VARIABLE;
        }
        return;
    case TermType::ARITH:
        for (auto& operand : operands_) {
            operand.replaceVariable(from, to);
        }
        return;
    default: ErrorHandler::errorNotImplemented("Replace variable for term type not supported");
    }
}

uint64 Term::hash() const {
    if (termType_ == TermType::ARITH) {
        uint64 result = operands_.empty() ? 0 : operands_[0].hash();
        for (size_t i = 1; i < operands_.size(); i++) {
            result ^= operands_[i].hash();
        }
        return result;
    }
    if (termType_ == TermType::RANGE) {
        // Sign-extended bounds; a range with equal bounds hashes to 0.
        return Hash(static_cast<uint64>(static_cast<int64>(interval_.low))) ^
               Hash(static_cast<uint64>(static_cast<int64>(interval_.high)));
    }
    return hashValue(value_);
}

std::string Term::toString() const {
    if (termType_ == TermType::ARITH) {
        std::string text;
        for (size_t i = 0; i < operands_.size(); i++) {
            const Term& operand = operands_[i];
            bool bracketed = operand.termType_ == TermType::ARITH && operand.parenthesized_;
            text += bracketed ? "(" + operand.toString() + ")" : operand.toString();
            if (i < operators_.size()) {
                text += getOperatorChar(operators_[i]);
            }
        }
        return text;
    }
    if (termType_ == TermType::RANGE) {
        return std::to_string(interval_.low) + ".." + std::to_string(interval_.high);
    }
    return value_.toString();
}

bool operator==(const Term& left, const Term& right) {
    if (left.termType_ != right.termType_) {
        return false;
    }
    switch (left.termType_) {
    case TermType::CONSTANT:
    case TermType::VARIABLE: return left.value_ == right.value_;
    case TermType::RANGE:
        return left.interval_.low == right.interval_.low && left.interval_.high == right.interval_.high;
    default: return left.operands_ == right.operands_ && left.operators_ == right.operators_;
    }
}

} // namespace orvane
