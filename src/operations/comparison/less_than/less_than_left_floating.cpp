#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The less-than comparison of FLOAT and DOUBLE lefts against every other right type.
template uint64 selectLeftType<LessThanOp, float>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanOp, double>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
