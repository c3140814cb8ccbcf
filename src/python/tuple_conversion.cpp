#include "python/tuple_conversion.hpp"

#include <type_traits>

#include "core/error_handler.hpp"
#include "core/float_to_integer.hpp"
#include "core/numeric_helper.hpp"
#include "core/value.hpp"
#include "core/vector_storage_switch.hpp"
#include "python/python_messages.hpp"

namespace orvane::python {

namespace py = pybind11;
namespace msg = python_messages;

namespace {

// The stored number brought to T as a cast would: integers truncated or extended, floating
// values truncated toward zero (saturating, NaN as 0) when T is an integer.
template <class T>
T numberAs(const Value& value) {
    auto convert = [](auto number) -> T {
        using Source = decltype(number);
        if constexpr (std::is_floating_point_v<Source> && std::is_integral_v<T>) {
            return truncateSaturating<T>(number);
        } else {
            return static_cast<T>(number);
        }
    };
    T number{};
    if (!visitNumericStorage(value.getPhysicalType(), [&](auto element) {
            number = convert(value.getValueUnsafe<decltype(element)>());
        })) {
        ErrorHandler::errorNotImplemented(msg::TERM_VALUE_UNSUPPORTED);
    }
    return number;
}

py::object toPython(const Value& value, const LogicalType& type) {
    if (value.isNull()) {
        return py::none();
    }
    switch (type.id()) {
    case LogicalTypeId::BOOLEAN: return py::bool_(numberAs<int8>(value) != 0);
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::INTEGER: return py::int_(numberAs<int32>(value));
    case LogicalTypeId::BIGINT: return py::int_(numberAs<int64>(value));
    case LogicalTypeId::UTINYINT:
    case LogicalTypeId::USMALLINT:
    case LogicalTypeId::UINTEGER: return py::int_(numberAs<uint32>(value));
    case LogicalTypeId::UBIGINT: return py::int_(numberAs<uint64>(value));
    case LogicalTypeId::FLOAT: return py::float_(double(numberAs<float>(value)));
    case LogicalTypeId::DOUBLE: return py::float_(numberAs<double>(value));
    case LogicalTypeId::DECIMAL:
        return py::float_(double(numberAs<int64>(value)) / NumericHelper::DOUBLE_POWERS_OF_TEN[type.decimalScale()]);
    default: return py::str(value.toString());
    }
}

} // namespace

void appendChunkTuples(uint32 arity, py::list& list, DataChunk& chunk, const std::vector<LogicalType>& types) {
    for (uint64 row = 0; row < chunk.count; row++) {
        py::tuple tuple(arity);
        for (uint32 column = 0; column < arity; column++) {
            tuple[column] = toPython(chunk.getValue(column, row), types[column]);
        }
        list.append(std::move(tuple));
    }
}

} // namespace orvane::python
