#pragma once

#include <string>
#include <vector>

#include "core/types.hpp"
#include "execution/functions/pred_function.hpp"
#include "execution/functions/function_register.hpp"

namespace orvane {

// The roles a table function can take in a rule, told by the callbacks it provides: a source
// reports a maximum thread count, a sink has both finalize and combine.
struct TableFunctionRoles {
    bool source = false;
    bool sink = false;
};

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
