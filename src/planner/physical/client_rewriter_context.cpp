#include "planner/physical/client_rewriter_context.hpp"

#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/functions/table_function_roles.hpp"

namespace orvane {

Predicate* ClientRewriterContext::getOneRowPredicate() {
    return context_.schema()->getFASOPredicate();
}

bool ClientRewriterContext::holdsRows(Predicate* predicate) {
    return context_.schema()->getPredicateTable(predicate)->getCount() > 0;
}

TableFunctionRoles ClientRewriterContext::getTableFunctionRoles(const std::string& name,
                                                                const std::vector<LogicalType>& inputTypes) {
    return orvane::getTableFunctionRoles(context_.functions(), name, inputTypes);
}

} // namespace orvane
