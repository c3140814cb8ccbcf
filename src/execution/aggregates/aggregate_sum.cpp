#include "execution/aggregates/aggregate_sum.hpp"

#include "core/error_handler.hpp"
#include "core/vector_storage_switch.hpp"
#include "execution/aggregates/aggregate_callbacks.hpp"
#include "execution/aggregates/aggregate_messages.hpp"

namespace orvane {

namespace {

template <class INPUT, class T>
std::shared_ptr<Function> sumOf(const std::string& name, const std::vector<LogicalType>& arguments,
                                LogicalType returnType) {
    return AggregateCallbacks::create<INPUT, T, SumState<T>, SumOperation<INPUT, T>>(name, arguments,
                                                                                    std::move(returnType));
}

// DECIMAL values add as their stored integers; the result keeps the argument's scale.
std::shared_ptr<Function> decimalSum(const std::string& name, const std::vector<LogicalType>& arguments) {
    const LogicalType& type = arguments[0];
    LogicalType result = LogicalType::createDecimal(MAX_DECIMAL_WIDTH, type.decimalScale());
    std::shared_ptr<Function> sum;
    if (!visitDecimalStorage(type.getPhysicalType(), [&](auto stored) {
            sum = sumOf<decltype(stored), int64>(name, arguments, result);
        })) {
        ErrorHandler::errorNotImplemented(SUM_TYPE_ERROR);
    }
    return sum;
}

} // namespace

std::shared_ptr<Function> SumFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    if (argumentTypes.empty()) {
        ErrorHandler::errorNotImplemented(AGGREGATE_NO_ARGUMENT_ERROR);
    }
    const std::string name = getName();
    const LogicalType bigint(LogicalTypeId::BIGINT);
    const LogicalType ubigint(LogicalTypeId::UBIGINT);
    switch (argumentTypes[0].id()) {
    case LogicalTypeId::TINYINT: return sumOf<int8, int64>(name, argumentTypes, bigint);
    case LogicalTypeId::SMALLINT: return sumOf<int16, int64>(name, argumentTypes, bigint);
    case LogicalTypeId::INTEGER: return sumOf<int32, int64>(name, argumentTypes, bigint);
    case LogicalTypeId::BIGINT: return sumOf<int64, int64>(name, argumentTypes, bigint);
    case LogicalTypeId::UTINYINT: return sumOf<uint8, uint64>(name, argumentTypes, ubigint);
    case LogicalTypeId::USMALLINT: return sumOf<uint16, uint64>(name, argumentTypes, ubigint);
    case LogicalTypeId::UINTEGER: return sumOf<uint32, uint64>(name, argumentTypes, ubigint);
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH: return sumOf<uint64, uint64>(name, argumentTypes, ubigint);
    case LogicalTypeId::FLOAT: return sumOf<float, float>(name, argumentTypes, LogicalTypeId::FLOAT);
    case LogicalTypeId::DOUBLE: return sumOf<double, double>(name, argumentTypes, LogicalTypeId::DOUBLE);
    case LogicalTypeId::DECIMAL: return decimalSum(name, argumentTypes);
    case LogicalTypeId::STRING: ErrorHandler::errorNotImplemented(SUM_STRING_ERROR);
    default: ErrorHandler::errorNotImplemented(SUM_TYPE_ERROR);
    }
}

} // namespace orvane
