#include <type_traits>

#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/arithmetic/arithmetic_storage_check.hpp"
#include "operations/arithmetic/unary_loop_templates.hpp"
#include "operations/negation/negation_rules.hpp"

namespace orvane {

namespace {

template <class S>
void negateFrom(Vector& input, Vector& result, uint64 count) {
    // Only signed results hold a negation; an unsigned one is refused like an unknown type.
    bool negated = false;
    visitNumericStorage(result.getType().getPhysicalType(), [&](auto tag) {
        using R = decltype(tag);
        if constexpr (std::is_signed_v<R>) {
            unaryKernel<S, R>(input, result, count, [](S value, R& out) { return negateInto<R>(value, out); });
            negated = true;
        }
    });
    requireArithmeticStorage(negated);
}

} // namespace

// Negation looks at storage types only: a DECIMAL negates its stored integer at its own scale,
// a DATE or TIMESTAMP its day or microsecond count, a BOOLEAN its stored 0 or 1.
void VectorOperations::negate(Vector& input, Vector& result, uint64 count) {
    requireArithmeticStorage(visitNumericStorage(input.getType().getPhysicalType(), [&](auto tag) {
        negateFrom<decltype(tag)>(input, result, count);
    }));
}

} // namespace orvane
