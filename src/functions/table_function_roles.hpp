#pragma once

#include <string>
#include <vector>

#include "core/types.hpp"
#include "execution/pred_function.hpp"
#include "functions/function_register.hpp"
#include "planner/rewriter_context.hpp"

namespace orvane {

// The roles the callbacks of a table function allow: a source has maxThreads, a sink both
// finalize and combine.
TableFunctionRoles getTableFunctionRoles(const PredFunction& function);
// The same for the function registered under the name; an unknown name raises a parsing
// error naming it.
TableFunctionRoles getTableFunctionRoles(FunctionRegister& functions, const std::string& name,
                                         const std::vector<LogicalType>& inputTypes);
// The table function registered under the name, or a parsing error naming it when there is none.
// Only for names of external atoms: the register also holds aggregates.
PredFunction* getPredFunction(FunctionRegister& functions, const std::string& name,
                              const std::vector<LogicalType>& inputTypes);

} // namespace orvane
