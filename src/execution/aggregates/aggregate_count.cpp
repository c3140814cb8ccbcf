#include "execution/aggregates/aggregate_count.hpp"

#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "execution/aggregates/aggregate_callbacks.hpp"
#include "execution/aggregates/aggregate_messages.hpp"

namespace orvane {

namespace {

template <class INPUT>
std::shared_ptr<Function> countOf(const std::string& name, const std::vector<LogicalType>& arguments) {
    return AggregateCallbacks::create<INPUT, uint64, CountState<uint64>, CountOperation<INPUT, uint64>>(
        name, arguments, LogicalTypeId::UBIGINT);
}

} // namespace

std::shared_ptr<Function> CountFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    if (argumentTypes.empty()) {
        ErrorHandler::errorNotImplemented(AGGREGATE_NO_ARGUMENT_ERROR);
    }
    const std::string name = getName();
    switch (argumentTypes[0].id()) {
    case LogicalTypeId::BOOLEAN: return countOf<bool>(name, argumentTypes);
    case LogicalTypeId::TINYINT: return countOf<int8>(name, argumentTypes);
    case LogicalTypeId::SMALLINT: return countOf<int16>(name, argumentTypes);
    case LogicalTypeId::INTEGER:
    case LogicalTypeId::DATE: return countOf<int32>(name, argumentTypes);
    case LogicalTypeId::BIGINT:
    case LogicalTypeId::DECIMAL:
    case LogicalTypeId::TIMESTAMP: return countOf<int64>(name, argumentTypes);
    case LogicalTypeId::UTINYINT: return countOf<uint8>(name, argumentTypes);
    case LogicalTypeId::USMALLINT: return countOf<uint16>(name, argumentTypes);
    case LogicalTypeId::UINTEGER: return countOf<uint32>(name, argumentTypes);
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH:
    case LogicalTypeId::ADDRESS: return countOf<uint64>(name, argumentTypes);
    case LogicalTypeId::FLOAT: return countOf<float>(name, argumentTypes);
    case LogicalTypeId::DOUBLE: return countOf<double>(name, argumentTypes);
    case LogicalTypeId::STRING: return countOf<OrvaString>(name, argumentTypes);
    default: ErrorHandler::errorNotImplemented(COUNT_TYPE_ERROR);
    }
}

} // namespace orvane
