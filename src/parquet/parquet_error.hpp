#pragma once

#include <stdexcept>
#include <string>

namespace orvane {

// A fault met while decoding a Parquet file. The decoders do not know which file they read;
// ParquetReader catches these at its entry points and raises them through ErrorHandler with
// the file's name.
class ParquetFault : public std::runtime_error {
public:
    // INVALID: well-formed data the engine refuses as a value (text that is not UTF-8).
    enum class Kind { CORRUPT, UNSUPPORTED, INVALID };
    ParquetFault(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
    const Kind kind;
};

[[noreturn]] void parquetCorrupt(const std::string& reason);
[[noreturn]] void parquetUnsupported(const std::string& reason);
[[noreturn]] void parquetInvalid(const std::string& reason);

// Raises the exception in flight (caught by the caller) through ErrorHandler, naming the file:
// decoding faults, thrift's errors over corrupt metadata and allocation failures from absurd
// sizes become errors of that file; the engine's own errors pass unchanged.
[[noreturn]] void raiseForFile(const std::string& path);

} // namespace orvane
