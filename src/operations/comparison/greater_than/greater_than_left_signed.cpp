#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The greater-than comparison of signed integer lefts against every other right type.
template uint64 selectLeftType<GreaterThanOp, int8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanOp, int16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanOp, int32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanOp, int64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
