#include "execution/aggregates/aggregate_min_max.hpp"

#include "core/error_handler.hpp"
#include "core/vector_storage_switch.hpp"
#include "execution/aggregates/aggregate_callbacks.hpp"
#include "execution/aggregates/aggregate_messages.hpp"

namespace orvane {

namespace {

template <template <class, class> class OP, class INPUT, class T>
std::shared_ptr<Function> extremumOf(const std::string& name, const std::vector<LogicalType>& arguments,
                                     LogicalType returnType) {
    using Operation = OP<INPUT, T>;
    return AggregateCallbacks::create<INPUT, T, typename Operation::State, Operation>(name, arguments,
                                                                                     std::move(returnType));
}

// Integers widen to 64 bits of their signedness, DECIMALs compare as their stored integers,
// floats, strings, dates and timestamps keep their own type.
template <template <class, class> class OP>
std::shared_ptr<Function> createExtremum(const std::string& name, const std::vector<LogicalType>& arguments) {
    if (arguments.empty()) {
        ErrorHandler::errorNotImplemented(AGGREGATE_NO_ARGUMENT_ERROR);
    }
    const LogicalType& type = arguments[0];
    const LogicalType bigint(LogicalTypeId::BIGINT);
    const LogicalType ubigint(LogicalTypeId::UBIGINT);
    switch (type.id()) {
    case LogicalTypeId::TINYINT: return extremumOf<OP, int8, int64>(name, arguments, bigint);
    case LogicalTypeId::SMALLINT: return extremumOf<OP, int16, int64>(name, arguments, bigint);
    case LogicalTypeId::INTEGER: return extremumOf<OP, int32, int64>(name, arguments, bigint);
    case LogicalTypeId::BIGINT: return extremumOf<OP, int64, int64>(name, arguments, bigint);
    case LogicalTypeId::UTINYINT: return extremumOf<OP, uint8, uint64>(name, arguments, ubigint);
    case LogicalTypeId::USMALLINT: return extremumOf<OP, uint16, uint64>(name, arguments, ubigint);
    case LogicalTypeId::UINTEGER: return extremumOf<OP, uint32, uint64>(name, arguments, ubigint);
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH: return extremumOf<OP, uint64, uint64>(name, arguments, ubigint);
    case LogicalTypeId::FLOAT: return extremumOf<OP, float, float>(name, arguments, LogicalTypeId::FLOAT);
    case LogicalTypeId::DOUBLE: return extremumOf<OP, double, double>(name, arguments, LogicalTypeId::DOUBLE);
    case LogicalTypeId::STRING:
        return extremumOf<OP, OrvaString, OrvaString>(name, arguments, LogicalTypeId::STRING);
    case LogicalTypeId::DATE: return extremumOf<OP, int32, int32>(name, arguments, LogicalType::createDate());
    case LogicalTypeId::TIMESTAMP:
        return extremumOf<OP, int64, int64>(name, arguments, LogicalType::createTimestamp());
    case LogicalTypeId::DECIMAL: {
        LogicalType result = LogicalType::createDecimal(MAX_DECIMAL_WIDTH, type.decimalScale());
        std::shared_ptr<Function> extremum;
        if (!visitDecimalStorage(type.getPhysicalType(), [&](auto stored) {
                extremum = extremumOf<OP, decltype(stored), int64>(name, arguments, result);
            })) {
            ErrorHandler::errorNotImplemented(MIN_MAX_TYPE_ERROR);
        }
        return extremum;
    }
    default: ErrorHandler::errorNotImplemented(MIN_MAX_TYPE_ERROR);
    }
}

} // namespace

std::shared_ptr<Function> MinFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    return createExtremum<MinOperation>(getName(), argumentTypes);
}

std::shared_ptr<Function> MaxFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    return createExtremum<MaxOperation>(getName(), argumentTypes);
}

} // namespace orvane
