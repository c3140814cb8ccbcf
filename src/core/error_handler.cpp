#include "core/error_handler.hpp"

#include <cstdio>

#include "core/logger.hpp"

namespace orvane {

void ErrorHandler::reportError(const char* prefix, const std::string& message) {
    std::string report = std::string(prefix) + ": " + message;
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // The report is data, never a format: a '%' in it stays a '%'.
    log_message("ERROR", "%s", report.c_str());
}

void ErrorHandler::errorParsing(const std::string& message) {
    reportError(PARSING_PREFIX, message);
    throw ParsingException(message);
}
void ErrorHandler::errorParsing(const char* message) { errorParsing(std::string(message)); }

void ErrorHandler::errorGeneric(const std::string& message) {
    reportError(GENERIC_PREFIX, message);
    throw GenericException(message);
}
void ErrorHandler::errorGeneric(const char* message) { errorGeneric(std::string(message)); }

void ErrorHandler::errorNotImplemented(const std::string& message) {
    reportError(NOT_IMPLEMENTED_PREFIX, message);
    throw NotImplementedException(message);
}
void ErrorHandler::errorNotImplemented(const char* message) { errorNotImplemented(std::string(message)); }

void ErrorHandler::outOfMemory(const std::string& message) {
    reportError(OUT_OF_MEMORY_PREFIX, message);
    throw OutOfMemoryException(message);
}
void ErrorHandler::outOfMemory(const char* message) { outOfMemory(std::string(message)); }

void ErrorHandler::interrupted(const char* message) {
    reportError(INTERRUPTED_PREFIX, message);
    throw InterruptException(message);
}

} // namespace orvane
