#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The greater-than comparison of FLOAT and DOUBLE lefts against every other right type.
template uint64 selectLeftType<GreaterThanOp, float>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanOp, double>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
