#pragma once

#include <string>
#include <vector>

#include "core/types.hpp"
#include "execution/functions/table_function_roles.hpp"

namespace orvane {

class Predicate;

// What the rewriters need of the engine context: the current schema's one-row predicate and
// table sizes, and the function register's table functions.
class RewriterContext {
public:
    virtual ~RewriterContext() = default;
    // The one-row predicate "#FASO" of the current schema, created on first use.
    virtual Predicate* getOneRowPredicate() = 0;
    // Whether the predicate's table counts at least one row now, as the planner's skip test
    // counts them.
    virtual bool holdsRows(Predicate* predicate) = 0;
    // The roles of the table function registered under the name for these input types; the
    // parser has made sure that there is one.
    virtual TableFunctionRoles getTableFunctionRoles(const std::string& name,
                                                     const std::vector<LogicalType>& inputTypes) = 0;
};

} // namespace orvane
