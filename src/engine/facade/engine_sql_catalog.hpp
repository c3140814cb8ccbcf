#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "sql/translation/sql_catalog.hpp"

namespace orvane {

class ClientContext;

// The SQL translation's view of an engine context: predicates of its current schema, and the
// source table functions of its register, bound at translation time to learn their columns.
class EngineSqlCatalog : public sql::SqlCatalog {
public:
    explicit EngineSqlCatalog(ClientContext& context) : context_(context) {}

    Predicate* createPredicate(const std::string& name, uint32 arity) override;
    std::vector<uint32> aritiesOf(const std::string& name) override;
    bool isSourceFunction(const std::string& name, const std::vector<LogicalType>& argumentTypes) override;
    std::vector<std::string> sourceColumns(const std::string& name, std::vector<Value>& inputValues,
                                           std::unordered_map<std::string, Value>& namedParameters) override;

private:
    ClientContext& context_;
};

} // namespace orvane
