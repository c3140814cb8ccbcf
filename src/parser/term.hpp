#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"

namespace orvane {

enum class TermType : uint32 {
    CONSTANT = 0,
    VARIABLE = 1,
    ARITH = 2,
    RANGE = 3,
    NOT_SET = 5,
};

// The first and the last integer of a range term; both belong to it.
struct IntervalTerm {
    int32 low = 0;
    int32 high = 0;
};

// One argument of an atom: a constant, a variable (its name held as a STRING value), an
// arithmetic chain over operand terms, or an integer range. A plain value type: copies are deep,
// and an arithmetic term owns its operands.
class Term {
public:
    Term();
    // An unset term that only remembers whether a unary minus was written before it.
    explicit Term(bool negative);
    explicit Term(int8 value);
    explicit Term(int16 value);
    explicit Term(int32 value);
    explicit Term(int64 value);
    explicit Term(uint8 value);
    explicit Term(uint16 value);
    explicit Term(uint32 value);
    explicit Term(uint64 value);
    explicit Term(float value);
    explicit Term(double value);
    // STRING constants.
    explicit Term(std::string&& text);
    explicit Term(const char* text);
    explicit Term(Value&& value);
    // A variable when isVariable is set (anonymous exactly when the text is "_"), else a STRING constant.
    Term(std::string&& text, bool isVariable);
    explicit Term(IntervalTerm interval);
    Term(Term&& left, Term&& right, Operator op);

    static Term createVariable(std::string&& name);
    static Term createVariable(const char* name);
    static Term createNull();
    static Term createRange(int32 low, int32 high);
    static Term createArith(Term&& left, Term&& right, Operator op);
    static Term createArith(Term&& left, Term&& right, char op);
    // A constant of the narrowest type that holds n: TINYINT..BIGINT for signed, UTINYINT..UBIGINT for unsigned.
    static Term createSmallestConstantNumericTerm(int64 n);
    static Term createSmallestConstantNumericTerm(uint64 n);
    // Overwrites only the number and the storage type of the term's value, narrowest type first;
    // the kind, the NULL flag and the string member stay as they are.
    static void setConstantNumericTerm(Term& term, int64 n);
    static void setConstantNumericTerm(Term& term, uint64 n);
    // The operator of "+", "-", "/", "*" or "%"; any other character raises a not-implemented error.
    static Operator getOperator(char op);

    bool isNegative() const { return negative_; }
    void setNegative(bool negative) { negative_ = negative; }
    bool isAnonymous() const { return anonymous_; }
    // Operands are not searched: only the anonymous variable itself reports true.
    bool containsAnonymous() const { return anonymous_; }
    bool isParenthesized() const { return parenthesized_; }
    void setParenthesized(bool parenthesized) { parenthesized_ = parenthesized; }
    TermType getType() const { return termType_; }
    void setType(TermType type) { termType_ = type; }
    // BIGINT for a range, otherwise the storage type of the value (so a variable reports STRING).
    PhysicalType getPhysicalType() const;

    Value& getValue() { return value_; }
    const Value& getValue() const { return value_; }
    const LogicalType& getLogicalType() const { return logicalType_; }
    void setLogicalType(const LogicalType& type) { logicalType_ = type; }
    IntervalTerm getInterval() const { return interval_; }
    std::vector<Term>& getOperands() { return operands_; }
    const std::vector<Term>& getOperands() const { return operands_; }
    std::vector<Operator>& getOperators() { return operators_; }
    const std::vector<Operator>& getOperators() const { return operators_; }

    // Grow an arithmetic chain on the right (chain op operand) or on the left (operand op chain).
    void addInArithTerm(Term&& operand, Operator op);
    void addInArithTerm(Term&& operand, char op);
    void addInArithTermBegin(Term&& operand, Operator op);

    // Names of the non-anonymous variables, through arithmetic operands, left to right.
    void getVariables(std::unordered_set<std::string>& out) const;
    // The same names in order, one entry per occurrence.
    void getVariablesList(std::vector<std::string>& out) const;
    bool isGround() const;
    // Whether a direct operand is a constant; nested chains are not searched.
    bool containsConstant() const;
    bool containsOrIsConstant() const;
    bool containsNestedArith() const;
    void replaceVariable(const std::string& from, const std::string& to);

    // Operators and the negative, anonymous, parenthesized and type fields take no part in the
    // hash, so X+1 and X-1 hash alike, and a variable hashes like the string constant of its name.
    uint64 hash() const;
    std::string toString() const;

    friend bool operator==(const Term& left, const Term& right);
    friend bool operator!=(const Term& left, const Term& right) { return !(left == right); }

private:
    bool negative_ = false;
    Value value_;
    LogicalType logicalType_{PhysicalType::UNKNOWN, LogicalTypeId::UNKNOWN};
    IntervalTerm interval_;
    TermType termType_ = TermType::NOT_SET;
    bool anonymous_ = false;
    bool parenthesized_ = false;
    std::vector<Term> operands_;
    std::vector<Operator> operators_;
};

// A variable the program names (not "_").
inline bool isNamedVariable(const Term& term) { return term.getType() == TermType::VARIABLE && !term.isAnonymous(); }

// The name of a variable term.
inline const std::string& variableName(const Term& term) { return term.getValue().getValueUnsafe<std::string>(); }

} // namespace orvane
