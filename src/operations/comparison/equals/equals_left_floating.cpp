#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The equality of FLOAT and DOUBLE lefts against every other right type.
template uint64 selectLeftType<EqualsOp, float>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<EqualsOp, double>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
