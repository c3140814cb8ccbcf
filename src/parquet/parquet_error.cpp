#include "parquet/parquet_error.hpp"

#include <thrift/Thrift.h>

#include <new>

#include "core/error_handler.hpp"
#include "core/exception.hpp"
#include "parquet/parquet_messages.hpp"

namespace orvane {

void parquetCorrupt(const std::string& reason) { throw ParquetFault(ParquetFault::Kind::CORRUPT, reason); }

void parquetUnsupported(const std::string& reason) { throw ParquetFault(ParquetFault::Kind::UNSUPPORTED, reason); }

void parquetInvalid(const std::string& reason) { throw ParquetFault(ParquetFault::Kind::INVALID, reason); }

void raiseForFile(const std::string& path) {
    try {
        throw;
    } catch (const ParquetFault& fault) {
        if (fault.kind == ParquetFault::Kind::UNSUPPORTED) {
            ErrorHandler::errorNotImplemented(parquet_messages::fileError(path, fault.what()));
        }
        if (fault.kind == ParquetFault::Kind::INVALID) {
            ErrorHandler::errorParsing(parquet_messages::fileError(path, fault.what()));
        }
        ErrorHandler::errorGeneric(parquet_messages::corruptFile(path, fault.what()));
    } catch (const apache::thrift::TException& error) {
        ErrorHandler::errorGeneric(parquet_messages::corruptFile(path, error.what()));
    } catch (const std::bad_alloc&) {
        ErrorHandler::errorGeneric(parquet_messages::corruptFile(path, "a size in the file is too large"));
    } catch (const std::length_error& error) {
        ErrorHandler::errorGeneric(parquet_messages::corruptFile(path, error.what()));
    }
}

} // namespace orvane
