#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The less-or-equal comparison of FLOAT and DOUBLE lefts against every other right type.
template uint64 selectLeftType<LessThanEqualsOp, float>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanEqualsOp, double>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
