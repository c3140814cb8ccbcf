#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"

namespace orvane {

class Predicate;

namespace sql {

// What the translation needs of the engine context: the schema's predicates and the table
// functions that read external tables. The engine implements it over its current schema and
// function register.
class SqlCatalog {
public:
    virtual ~SqlCatalog() = default;
    // Get-or-create by name and arity; a new predicate is internal.
    virtual Predicate* createPredicate(const std::string& name, uint32 arity) = 0;
    // The distinct arities of the schema's predicates of that name.
    virtual std::vector<uint32> aritiesOf(const std::string& name) = 0;
    // Whether a table function of that name exists for these argument types and can stand
    // first in a body (a source).
    virtual bool isSourceFunction(const std::string& name, const std::vector<LogicalType>& argumentTypes) = 0;
    // Every column name of the source, as its bind reports them when asked for "*". The bind
    // may open files; its failures are raised as they are.
    virtual std::vector<std::string> sourceColumns(const std::string& name, std::vector<Value>& inputValues,
                                                   std::unordered_map<std::string, Value>& namedParameters) = 0;
};

} // namespace sql
} // namespace orvane
