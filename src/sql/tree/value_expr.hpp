#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/types.hpp"
#include "core/value.hpp"
#include "sql/tree/qualified_name.hpp"

namespace orvane::sql {

class ValueExpr;

// One operand of an expression: a parenthesized sub-expression, a constant, or a column, tested
// in that order. A "*" written where a column is expected is the constant STRING "*".
class ValuePrimary {
public:
    explicit ValuePrimary(Value&& constant);
    explicit ValuePrimary(QualifiedName name);
    explicit ValuePrimary(ValueExpr&& subExpression);
    ValuePrimary(const ValuePrimary& other);
    ValuePrimary(ValuePrimary&& other) noexcept;
    ValuePrimary& operator=(const ValuePrimary& other);
    ValuePrimary& operator=(ValuePrimary&& other) noexcept;
    ~ValuePrimary();

    Value& getValue() { return value_; }
    const Value& getValue() const { return value_; }
    bool& isIsConstant() { return isConstant_; }
    bool isIsConstant() const { return isConstant_; }
    QualifiedName& getQualifier() { return qualifier_; }
    const QualifiedName& getQualifier() const { return qualifier_; }
    void setQualifier(const QualifiedName& name) { qualifier_ = name; }
    bool isSubExpr() const { return subExpr_ != nullptr; }
    ValueExpr* getSubExpr() const { return subExpr_.get(); }

    // Appends the columns this operand refers to, entering a sub-expression depth first.
    void getQualifiedNames(std::vector<QualifiedName>& out) const;
    std::string toString() const;

private:
    Value value_;
    bool isConstant_ = false;
    QualifiedName qualifier_;
    std::unique_ptr<ValueExpr> subExpr_;
};

// An arithmetic chain, a SELECT item or a GROUP BY item. Operator i stands between operand i and
// operand i+1 and the chain is read left to right: precedence is expressed by nesting only.
class ValueExpr {
public:
    ValueExpr() = default;
    // One column operand.
    explicit ValueExpr(const QualifiedName& name);

    void addValuePrimary(ValuePrimary&& operand) { values_.push_back(std::move(operand)); }
    void addOperator(Operator op) { operators_.push_back(op); }
    std::vector<ValuePrimary>& getValues() { return values_; }
    const std::vector<ValuePrimary>& getValues() const { return values_; }
    std::vector<Operator>& getOperators() { return operators_; }
    const std::vector<Operator>& getOperators() const { return operators_; }
    std::string getAlias() const { return alias_; }
    void setAlias(const std::string& alias) { alias_ = alias; }
    void clear();

    void getQualifiedNames(std::vector<QualifiedName>& out) const;
    // "a + (b * c) - 1", with " AS alias" when asked for and present.
    std::string toString(bool withAlias) const;

private:
    std::vector<ValuePrimary> values_;
    std::vector<Operator> operators_;
    std::string alias_;
};

} // namespace orvane::sql
