#pragma once

#include "core/error_handler.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"

namespace orvane {

// Refuses an operand or result whose storage type a visit did not know: no kernel serves it.
inline void requireArithmeticStorage(bool known) {
    if (!known) {
        ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
    }
}

} // namespace orvane
