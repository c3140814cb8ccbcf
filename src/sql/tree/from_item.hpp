#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/value.hpp"

namespace orvane::sql {

// Deep copies of a table function's input values and named parameters.
std::vector<Value> cloneValues(const std::vector<Value>& values);
std::unordered_map<std::string, Value> cloneParameters(const std::unordered_map<std::string, Value>& parameters);

class SQLStatement;

enum class FromItemType : uint32 {
    TABLE_NAME = 0,
    SUBQUERY = 1,
    EXTERNAL_TABLE = 2,
    PREDICATE_TABLE = 3,
};

// One entry of a FROM clause; which fields are used depends on the type.
class FromItem {
public:
    explicit FromItem(const std::string& tableName);
    explicit FromItem(std::unique_ptr<SQLStatement>&& subquery);
    // A table function call; the function name includes its leading "&".
    FromItem(std::vector<Value>&& inputValues, const std::string& functionName,
             std::unordered_map<std::string, Value>&& namedParameters);
    // A predicate table; arity -1 when none was written.
    FromItem(const std::string& tableName, int32 arity, std::vector<std::string>&& columns);
    FromItem(const FromItem& other);
    FromItem(FromItem&& other) noexcept;
    FromItem& operator=(const FromItem& other);
    FromItem& operator=(FromItem&& other) noexcept;
    ~FromItem();

    FromItemType getType() const { return type_; }
    std::string getTableName() const { return tableName_; }
    SQLStatement* getSubquery() const { return subquery_.get(); }
    std::string& getExtTableName() { return extTableName_; }
    std::vector<Value>& getInputValues() { return inputValues_; }
    const std::vector<Value>& getInputValues() const { return inputValues_; }
    std::unordered_map<std::string, Value>& getNamedParameters() { return namedParameters_; }
    const std::unordered_map<std::string, Value>& getNamedParameters() const { return namedParameters_; }
    int32 getPredicateArity() const { return predicateArity_; }
    void setPredicateArity(int32 arity) { predicateArity_ = arity; }
    std::vector<std::string>& getPredicateColumns() { return predicateColumns_; }
    const std::vector<std::string>& getPredicateColumns() const { return predicateColumns_; }
    std::string getAlias() const { return alias_; }
    void setAlias(const std::string& alias) { alias_ = alias; }
    std::string toString() const;

private:
    std::unique_ptr<SQLStatement> subquery_;
    std::string tableName_;
    std::vector<Value> inputValues_;
    std::string extTableName_;
    std::unordered_map<std::string, Value> namedParameters_;
    std::string alias_;
    FromItemType type_ = FromItemType::TABLE_NAME;
    int32 predicateArity_ = -1;
    std::vector<std::string> predicateColumns_;
};

} // namespace orvane::sql
