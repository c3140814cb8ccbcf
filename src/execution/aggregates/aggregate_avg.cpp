#include "execution/aggregates/aggregate_avg.hpp"

#include <utility>

#include "core/error_handler.hpp"
#include "execution/aggregates/aggregate_callbacks.hpp"
#include "execution/aggregates/aggregate_messages.hpp"

namespace orvane {

namespace {

using AvgMaker = std::shared_ptr<Function> (*)(const std::string&, const std::vector<LogicalType>&);

template <class INPUT, class OP>
std::shared_ptr<Function> avgOf(const std::string& name, const std::vector<LogicalType>& arguments) {
    return AggregateCallbacks::create<INPUT, double, AvgState<double>, OP>(name, arguments, LogicalTypeId::DOUBLE);
}

template <class INPUT>
std::shared_ptr<Function> plainAvg(const std::string& name, const std::vector<LogicalType>& arguments) {
    return avgOf<INPUT, AvgOperation<INPUT, double>>(name, arguments);
}

// The scale is fixed per function, so each (storage type, scale) pair has its own callbacks.
template <class INPUT, uint64... SCALES>
std::shared_ptr<Function> decimalAvgOfScale(const std::string& name, const std::vector<LogicalType>& arguments,
                                            uint64 scale, std::integer_sequence<uint64, SCALES...>) {
    static constexpr AvgMaker makers[] = {&avgOf<INPUT, AvgDecimalOperation<INPUT, double, SCALES>>...};
    return makers[scale](name, arguments);
}

std::shared_ptr<Function> decimalAvg(const std::string& name, const std::vector<LogicalType>& arguments) {
    const LogicalType& type = arguments[0];
    const PhysicalType storage = type.getPhysicalType();
    if (storage != PhysicalType::SMALLINT && storage != PhysicalType::INTEGER && storage != PhysicalType::BIGINT) {
        ErrorHandler::errorNotImplemented(AVG_TYPE_ERROR);
    }
    // Read as unsigned, a negative scale is out of range too.
    const uint64 scale = static_cast<uint32>(type.decimalScale());
    if (scale > static_cast<uint64>(MAX_DECIMAL_WIDTH)) {
        ErrorHandler::errorNotImplemented(AVG_DECIMAL_SCALE_ERROR);
    }
    const auto scales = std::make_integer_sequence<uint64, MAX_DECIMAL_WIDTH + 1>();
    switch (storage) {
    case PhysicalType::SMALLINT: return decimalAvgOfScale<int16>(name, arguments, scale, scales);
    case PhysicalType::INTEGER: return decimalAvgOfScale<int32>(name, arguments, scale, scales);
    default: return decimalAvgOfScale<int64>(name, arguments, scale, scales);
    }
}

} // namespace

std::shared_ptr<Function> AvgFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    if (argumentTypes.empty()) {
        ErrorHandler::errorNotImplemented(AGGREGATE_NO_ARGUMENT_ERROR);
    }
    const std::string name = getName();
    switch (argumentTypes[0].id()) {
    case LogicalTypeId::TINYINT: return plainAvg<int8>(name, argumentTypes);
    case LogicalTypeId::SMALLINT: return plainAvg<int16>(name, argumentTypes);
    case LogicalTypeId::INTEGER: return plainAvg<int32>(name, argumentTypes);
    case LogicalTypeId::BIGINT: return plainAvg<int64>(name, argumentTypes);
    case LogicalTypeId::UTINYINT: return plainAvg<uint8>(name, argumentTypes);
    case LogicalTypeId::USMALLINT: return plainAvg<uint16>(name, argumentTypes);
    case LogicalTypeId::UINTEGER: return plainAvg<uint32>(name, argumentTypes);
    case LogicalTypeId::UBIGINT:
    case LogicalTypeId::HASH: return plainAvg<uint64>(name, argumentTypes);
    case LogicalTypeId::FLOAT: return plainAvg<float>(name, argumentTypes);
    case LogicalTypeId::DOUBLE: return plainAvg<double>(name, argumentTypes);
    case LogicalTypeId::DECIMAL: return decimalAvg(name, argumentTypes);
    case LogicalTypeId::STRING: ErrorHandler::errorNotImplemented(AVG_STRING_ERROR);
    default: ErrorHandler::errorNotImplemented(AVG_TYPE_ERROR);
    }
}

} // namespace orvane
