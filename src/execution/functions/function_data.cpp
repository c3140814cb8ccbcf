#include "execution/functions/function_data.hpp"

#include "core/error_handler.hpp"
#include "execution/functions/pred_function_messages.hpp"

namespace orvane {

std::unique_ptr<FunctionData> FunctionData::copy() {
    ErrorHandler::errorNotImplemented(pred_function_messages::UNIMPLEMENTED_COPY);
}

bool FunctionData::equals(const FunctionData& other) { return true; }

} // namespace orvane
