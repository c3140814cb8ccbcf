#include "execution/functions/table_function_roles.hpp"

#include "core/error_handler.hpp"
#include "execution/functions/pred_function_messages.hpp"

namespace orvane {

TableFunctionRoles getTableFunctionRoles(const PredFunction& function) {
    TableFunctionRoles roles;
    roles.source = function.maxThreads != nullptr;
    roles.sink = function.finalize != nullptr && function.combine != nullptr;
    return roles;
}

TableFunctionRoles getTableFunctionRoles(FunctionRegister& functions, const std::string& name,
                                         const std::vector<LogicalType>& inputTypes) {
    return getTableFunctionRoles(*getPredFunction(functions, name, inputTypes));
}

PredFunction* getPredFunction(FunctionRegister& functions, const std::string& name,
                              const std::vector<LogicalType>& inputTypes) {
    // Aggregates share the register under names beginning with '#'; their descriptors are no
    // PredFunction.
    std::shared_ptr<Function> function;
    if (name.starts_with('&')) {
        function = functions.getFunction(name, inputTypes);
    }
    if (function == nullptr) {
        ErrorHandler::errorParsing(std::string(pred_function_messages::UNKNOWN_TABLE_FUNCTION_BEFORE) + name +
                                   pred_function_messages::UNKNOWN_TABLE_FUNCTION_AFTER);
    }
    // The generator's cache keeps the descriptor alive after this pointer is dropped.
    return static_cast<PredFunction*>(function.get());
}

} // namespace orvane
