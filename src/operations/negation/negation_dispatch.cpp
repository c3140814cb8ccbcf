#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"
#include "operations/arithmetic/unary_loop_templates.hpp"
#include "operations/negation/negation_rules.hpp"

namespace orvane {

namespace {

template <class S>
void negateFrom(Vector& input, Vector& result, uint64 count) {
    auto run = [&](auto tag) {
        using R = decltype(tag);
        unaryKernel<S, R>(input, result, count, [](S value, R& out) { return negateInto<R>(value, out); });
    };
    switch (result.getType().getPhysicalType()) {
    case PhysicalType::TINYINT: return run(int8{});
    case PhysicalType::SMALLINT: return run(int16{});
    case PhysicalType::INTEGER: return run(int32{});
    case PhysicalType::BIGINT: return run(int64{});
    case PhysicalType::FLOAT: return run(float{});
    case PhysicalType::DOUBLE: return run(double{});
    default: ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
    }
}

} // namespace

// Negation looks at storage types only: a DECIMAL negates its stored integer at its own scale,
// a DATE or TIMESTAMP its day or microsecond count, a BOOLEAN its stored 0 or 1.
void VectorOperations::negate(Vector& input, Vector& result, uint64 count) {
    const bool known = visitNumericStorage(input.getType().getPhysicalType(), [&](auto tag) {
        negateFrom<decltype(tag)>(input, result, count);
    });
    if (!known) {
        ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
    }
}

} // namespace orvane
