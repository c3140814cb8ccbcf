#include "execution/functions/pred_function.hpp"

#include "core/error_handler.hpp"
#include "execution/functions/pred_function_messages.hpp"

namespace orvane {

namespace {

const char* roleText(TableFunctionRole role) {
    switch (role) {
    case TableFunctionRole::SOURCE:
        return pred_function_messages::SOURCE_ROLE;
    case TableFunctionRole::TRANSFORMER:
        return pred_function_messages::TRANSFORMER_ROLE;
    case TableFunctionRole::SINK:
        return pred_function_messages::SINK_ROLE;
    }
    return pred_function_messages::TRANSFORMER_ROLE;
}

// The first callback the role calls that the function lacks, or null.
const char* missingCallback(const PredFunction& function, TableFunctionRole role) {
    if (function.function == nullptr) {
        return "function";
    }
    if (function.bind == nullptr) {
        return "bind";
    }
    if (function.init == nullptr) {
        return "init";
    }
    if (role == TableFunctionRole::SOURCE && function.maxThreads == nullptr) {
        return "maxThreads";
    }
    if (role == TableFunctionRole::SINK && function.finalize == nullptr) {
        return "finalize";
    }
    if (role == TableFunctionRole::SINK && function.combine == nullptr) {
        return "combine";
    }
    return nullptr;
}

} // namespace

PredFunction::PredFunction(std::string name, std::vector<LogicalType> arguments, FunctionCallback function,
                           BindCallback bind, InitCallback init, MaxThreadsCallback maxThreads,
                           FinalizeCallback finalize, CombineCallback combine,
                           std::unordered_map<std::string, PhysicalType> namedParameters)
    : Function(std::move(name), std::move(arguments)), function(function), bind(bind), init(init),
      maxThreads(maxThreads), finalize(finalize), combine(combine), namedParameters(std::move(namedParameters)) {}

void PredFunction::requireRole(TableFunctionRole role) const {
    const char* missing = missingCallback(*this, role);
    if (missing == nullptr) {
        return;
    }
    ErrorHandler::errorNotImplemented(
        std::string(pred_function_messages::ROLE_REFUSED_BEFORE) + name + pred_function_messages::ROLE_REFUSED_MIDDLE +
        roleText(role) + pred_function_messages::ROLE_REFUSED_CALLBACKS + missing +
        pred_function_messages::ROLE_REFUSED_AFTER);
}

} // namespace orvane
