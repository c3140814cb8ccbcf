#include "engine/facade/engine_sql_catalog.hpp"

#include <algorithm>

#include "engine/catalog/client_context.hpp"
#include "execution/functions/pred_function.hpp"
#include "execution/functions/table_function_roles.hpp"
#include "parser/predicate.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {

Predicate* EngineSqlCatalog::createPredicate(const std::string& name, uint32 arity) {
    return context_.schema()->createPredicate(&context_, name.c_str(), arity);
}

std::vector<uint32> EngineSqlCatalog::aritiesOf(const std::string& name) {
    std::vector<uint32> arities;
    for (Predicate* predicate : context_.schema()->getPredicates()) {
        if (name == predicate->getName() &&
            std::find(arities.begin(), arities.end(), predicate->getArity()) == arities.end()) {
            arities.push_back(predicate->getArity());
        }
    }
    std::sort(arities.begin(), arities.end());
    return arities;
}

bool EngineSqlCatalog::isSourceFunction(const std::string& name, const std::vector<LogicalType>& argumentTypes) {
    // Aggregates share the register under names beginning with '#'; they are no table functions.
    if (!name.starts_with('&') || context_.functions().getFunction(name, argumentTypes) == nullptr) {
        return false;
    }
    return getTableFunctionRoles(context_.functions(), name, argumentTypes).source;
}

std::vector<std::string> EngineSqlCatalog::sourceColumns(const std::string& name, std::vector<Value>& inputValues,
                                                         std::unordered_map<std::string, Value>& namedParameters) {
    std::vector<LogicalType> types;
    for (const Value& value : inputValues) {
        types.emplace_back(value.getPhysicalType(), physicalTypeToLogicalType(value.getPhysicalType()));
    }
    PredFunction* function = getPredFunction(context_.functions(), name, types);
    std::unordered_map<std::string, uint64> boundVariables;
    std::vector<LogicalType> returnTypes;
    std::vector<std::string> names{"*"};
    TableFilterSet filters;
    function->bind(context_, inputValues, types, namedParameters, boundVariables, returnTypes, names, filters);
    return names;
}

} // namespace orvane
