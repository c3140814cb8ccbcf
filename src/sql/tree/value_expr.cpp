#include "sql/tree/value_expr.hpp"

namespace orvane::sql {

ValuePrimary::ValuePrimary(Value&& constant) : value_(std::move(constant)), isConstant_(true) {}

ValuePrimary::ValuePrimary(QualifiedName name) : qualifier_(std::move(name)) {}

ValuePrimary::ValuePrimary(ValueExpr&& subExpression)
    : subExpr_(std::make_unique<ValueExpr>(std::move(subExpression))) {}

ValuePrimary::ValuePrimary(const ValuePrimary& other)
    : value_(other.value_.clone()), isConstant_(other.isConstant_), qualifier_(other.qualifier_),
      subExpr_(other.subExpr_ ? std::make_unique<ValueExpr>(*other.subExpr_) : nullptr) {}

ValuePrimary::ValuePrimary(ValuePrimary&& other) noexcept = default;

ValuePrimary& ValuePrimary::operator=(const ValuePrimary& other) {
    if (this != &other) {
        ValuePrimary copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ValuePrimary& ValuePrimary::operator=(ValuePrimary&& other) noexcept = default;

ValuePrimary::~ValuePrimary() = default;

void ValuePrimary::getQualifiedNames(std::vector<QualifiedName>& out) const {
    if (subExpr_) {
        subExpr_->getQualifiedNames(out);
    } else if (!isConstant_) {
        out.push_back(qualifier_);
    }
}

std::string ValuePrimary::toString() const {
    if (subExpr_) {
        return "(" + subExpr_->toString(false) + ")";
    }
    if (isConstant_) {
        return value_.toString();
    }
    if (qualifier_.tableQualifier.empty()) {
        return qualifier_.columnName;
    }
    return qualifier_.tableQualifier + "." + qualifier_.columnName;
}

ValueExpr::ValueExpr(const QualifiedName& name) {
    values_.emplace_back(QualifiedName(name));
}

void ValueExpr::clear() {
    values_.clear();
    operators_.clear();
    alias_.clear();
}

void ValueExpr::getQualifiedNames(std::vector<QualifiedName>& out) const {
    for (const auto& operand : values_) {
        operand.getQualifiedNames(out);
    }
}

std::string ValueExpr::toString(bool withAlias) const {
    if (values_.empty()) {
        return "";
    }
    std::string text = values_[0].toString();
    for (size_t i = 0; i < operators_.size() && i + 1 < values_.size(); i++) {
        text += std::string(" ") + getOperatorChar(operators_[i]) + " " + values_[i + 1].toString();
    }
    if (withAlias && !alias_.empty()) {
        text += " AS " + alias_;
    }
    return text;
}

} // namespace orvane::sql
