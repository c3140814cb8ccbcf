#include "sql/tree/where.hpp"

#include "core/error_handler.hpp"
#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

namespace {

constexpr const char* SUBQUERY_PLACEHOLDER = "(SELECT ...)";

std::string conditionOperatorText(SQLBinop op) {
    if (op == SQLBinop::LIKE) {
        return "LIKE";
    }
    return getBinopStr(static_cast<Binop>(op));
}

std::unique_ptr<SQLStatement> copyStatement(const std::unique_ptr<SQLStatement>& statement) {
    return statement ? std::make_unique<SQLStatement>(*statement) : nullptr;
}

std::string itemText(const WhereItem& item) {
    return std::visit([](const auto& condition) { return condition.toString(); }, item);
}

} // namespace

std::string Predicate::toString() const {
    return value1_.toString(true) + " " + conditionOperatorText(op_) + " " + value2_.toString(true);
}

WhereGroup::WhereGroup() : where_(std::make_unique<Where>()) {}

WhereGroup::WhereGroup(Where where) : where_(std::make_unique<Where>(std::move(where))) {}

WhereGroup::WhereGroup(const WhereGroup& other)
    : where_(other.where_ ? std::make_unique<Where>(*other.where_) : nullptr) {}

WhereGroup::WhereGroup(WhereGroup&& other) noexcept = default;

WhereGroup& WhereGroup::operator=(const WhereGroup& other) {
    if (this != &other) {
        where_ = other.where_ ? std::make_unique<Where>(*other.where_) : nullptr;
    }
    return *this;
}

WhereGroup& WhereGroup::operator=(WhereGroup&& other) noexcept = default;

WhereGroup::~WhereGroup() = default;

std::string WhereGroup::toString() const {
    return "(" + (where_ ? where_->toStringCondition() : std::string()) + ")";
}

SubqueryPredicate::SubqueryPredicate() = default;

SubqueryPredicate::SubqueryPredicate(const SubqueryPredicate& other)
    : op(other.op), expr(other.expr), subquery(copyStatement(other.subquery)) {}

SubqueryPredicate::SubqueryPredicate(SubqueryPredicate&& other) noexcept = default;

SubqueryPredicate& SubqueryPredicate::operator=(const SubqueryPredicate& other) {
    if (this != &other) {
        SubqueryPredicate copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SubqueryPredicate& SubqueryPredicate::operator=(SubqueryPredicate&& other) noexcept = default;

SubqueryPredicate::~SubqueryPredicate() = default;

std::string SubqueryPredicate::toString() const {
    return expr.toString(true) + " " + getBinopStr(static_cast<Binop>(op)) + " " + SUBQUERY_PLACEHOLDER;
}

InPredicate::InPredicate() = default;

InPredicate::InPredicate(const InPredicate& other)
    : negated(other.negated), expr(other.expr), inList(other.inList), subquery(copyStatement(other.subquery)) {}

InPredicate::InPredicate(InPredicate&& other) noexcept = default;

InPredicate& InPredicate::operator=(const InPredicate& other) {
    if (this != &other) {
        InPredicate copy(other);
        *this = std::move(copy);
    }
    return *this;
}

InPredicate& InPredicate::operator=(InPredicate&& other) noexcept = default;

InPredicate::~InPredicate() = default;

std::string InPredicate::toString() const {
    std::string text = expr.toString(true) + (negated ? " NOT IN " : " IN ");
    if (subquery) {
        return text + SUBQUERY_PLACEHOLDER;
    }
    text += "(";
    for (size_t i = 0; i < inList.size(); i++) {
        text += (i > 0 ? ", " : "") + inList[i].toString(true);
    }
    return text + ")";
}

void Where::addItem(Predicate& condition) {
    Predicate item;
    item.setOp(condition.getOp());
    item.setValue1(std::move(condition.getValue1()));
    item.setValue2(std::move(condition.getValue2()));
    condition.getValue1().clear();
    condition.getValue2().clear();
    items_.emplace_back(std::move(item));
}

void Where::clear() {
    while (!items_.empty()) {
        items_.pop_back();
    }
    ops_.clear();
}

std::vector<QualifiedName> Where::getQualifiedNames() const {
    std::vector<QualifiedName> names;
    for (const auto& item : items_) {
        switch (item.index()) {
        case WHERE_PREDICATE: {
            const auto& condition = std::get<Predicate>(item);
            condition.getValue1().getQualifiedNames(names);
            condition.getValue2().getQualifiedNames(names);
            break;
        }
        case WHERE_GROUP: {
            auto nested = std::get<WhereGroup>(item).getWhere().getQualifiedNames();
            names.insert(names.end(), nested.begin(), nested.end());
            break;
        }
        case WHERE_SUBQUERY: std::get<SubqueryPredicate>(item).expr.getQualifiedNames(names); break;
        case WHERE_IN: {
            const auto& condition = std::get<InPredicate>(item);
            condition.expr.getQualifiedNames(names);
            for (const auto& value : condition.inList) {
                value.getQualifiedNames(names);
            }
            break;
        }
        default: break;
        }
    }
    return names;
}

SQLOperator Where::getOp(const std::string& text) {
    return text == "AND" ? SQLOperator::AND : SQLOperator::OR;
}

std::string Where::getStringFromOp(SQLOperator op) {
    switch (op) {
    case SQLOperator::AND: return "AND";
    case SQLOperator::OR: return "OR";
    default: ErrorHandler::errorNotImplemented("Invalid type conversion from SQLOperator");
    }
}

std::string Where::toStringCondition() const {
    if (items_.empty()) {
        return "";
    }
    std::string text = itemText(items_[0]);
    for (size_t i = 0; i < ops_.size() && i + 1 < items_.size(); i++) {
        text += " " + getStringFromOp(ops_[i]) + " " + itemText(items_[i + 1]);
    }
    return text;
}

std::string Where::toString() const {
    return items_.empty() ? "" : "WHERE " + toStringCondition();
}

} // namespace orvane::sql
