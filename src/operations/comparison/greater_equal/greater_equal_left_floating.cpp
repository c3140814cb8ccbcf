#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The greater-or-equal comparison of FLOAT and DOUBLE lefts against every other right type.
template uint64 selectLeftType<GreaterThanEqualsOp, float>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanEqualsOp, double>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
