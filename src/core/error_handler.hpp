#pragma once

#include <string>

#include "core/exception.hpp"

namespace orvane {

// The one way failures leave the engine: each operation writes the report to standard
// error and to the log, then throws the matching exception with the bare message.
class ErrorHandler {
public:
    [[noreturn]] static void errorParsing(const std::string& message);
    [[noreturn]] static void errorParsing(const char* message);
    [[noreturn]] static void errorGeneric(const std::string& message);
    [[noreturn]] static void errorGeneric(const char* message);
    [[noreturn]] static void errorNotImplemented(const std::string& message);
    [[noreturn]] static void errorNotImplemented(const char* message);
    [[noreturn]] static void outOfMemory(const std::string& message);
    [[noreturn]] static void outOfMemory(const char* message);

    [[noreturn]] static void interrupted(const char* message);

    static constexpr const char* PARSING_PREFIX = "\nError during parsing";
    static constexpr const char* GENERIC_PREFIX = "\nGeneric error";
    static constexpr const char* NOT_IMPLEMENTED_PREFIX = "\nError not implemented";
    static constexpr const char* OUT_OF_MEMORY_PREFIX = "\nError out of memory";
    static constexpr const char* INTERRUPTED_PREFIX = "\nInterrupted";

private:
    static void reportError(const char* prefix, const std::string& message);
};

} // namespace orvane
