#include "sql/tree/from_item.hpp"

#include "sql/tree/sql_statement.hpp"

namespace orvane::sql {

std::unordered_map<std::string, Value> cloneParameters(const std::unordered_map<std::string, Value>& parameters) {
    std::unordered_map<std::string, Value> copies;
    for (const auto& [name, value] : parameters) {
        copies.emplace(name, value.clone());
    }
    return copies;
}

std::vector<Value> cloneValues(const std::vector<Value>& values) {
    std::vector<Value> copies;
    copies.reserve(values.size());
    for (const auto& value : values) {
        copies.push_back(value.clone());
    }
    return copies;
}

namespace {

std::string joinedText(const std::vector<std::string>& texts) {
    std::string text;
    for (size_t i = 0; i < texts.size(); i++) {
        text += (i > 0 ? ", " : "") + texts[i];
    }
    return text;
}

} // namespace

FromItem::FromItem(const std::string& tableName) : tableName_(tableName), type_(FromItemType::TABLE_NAME) {}

FromItem::FromItem(std::unique_ptr<SQLStatement>&& subquery)
    : subquery_(std::move(subquery)), type_(FromItemType::SUBQUERY) {}

FromItem::FromItem(std::vector<Value>&& inputValues, const std::string& functionName,
                   std::unordered_map<std::string, Value>&& namedParameters)
    : inputValues_(std::move(inputValues)), extTableName_(functionName), namedParameters_(std::move(namedParameters)),
      type_(FromItemType::EXTERNAL_TABLE) {}

FromItem::FromItem(const std::string& tableName, int32 arity, std::vector<std::string>&& columns)
    : tableName_(tableName), type_(FromItemType::PREDICATE_TABLE), predicateArity_(arity),
      predicateColumns_(std::move(columns)) {}

FromItem::FromItem(const FromItem& other)
    : subquery_(other.subquery_ ? std::make_unique<SQLStatement>(*other.subquery_) : nullptr),
      tableName_(other.tableName_), inputValues_(cloneValues(other.inputValues_)), extTableName_(other.extTableName_),
      namedParameters_(cloneParameters(other.namedParameters_)), alias_(other.alias_), type_(other.type_),
      predicateArity_(other.predicateArity_), predicateColumns_(other.predicateColumns_) {}

FromItem::FromItem(FromItem&& other) noexcept = default;

FromItem& FromItem::operator=(const FromItem& other) {
    if (this != &other) {
        FromItem copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FromItem& FromItem::operator=(FromItem&& other) noexcept = default;

FromItem::~FromItem() = default;

std::string FromItem::toString() const {
    std::string text;
    switch (type_) {
    case FromItemType::TABLE_NAME: text = tableName_; break;
    case FromItemType::SUBQUERY: text = "( " + (subquery_ ? subquery_->toString() : std::string()) + ")"; break;
    case FromItemType::EXTERNAL_TABLE: {
        std::vector<std::string> inputs;
        for (const auto& value : inputValues_) {
            inputs.push_back(value.toString());
        }
        std::vector<std::string> parameters;
        for (const auto& [name, value] : namedParameters_) {
            parameters.push_back(name + " = " + value.toString());
        }
        text = extTableName_ + "(" + joinedText(inputs) + " ; " + joinedText(parameters) + ")";
        break;
    }
    case FromItemType::PREDICATE_TABLE:
        text = tableName_;
        if (predicateArity_ >= 0) {
            text += "/" + std::to_string(predicateArity_);
        } else if (!predicateColumns_.empty()) {
            text += "(" + joinedText(predicateColumns_) + ")";
        }
        break;
    default: break;
    }
    if (!alias_.empty()) {
        text += " AS " + alias_;
    }
    return text;
}

} // namespace orvane::sql
