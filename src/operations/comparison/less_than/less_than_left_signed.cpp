#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The less-than comparison of signed integer lefts against every other right type.
template uint64 selectLeftType<LessThanOp, int8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanOp, int16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanOp, int32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanOp, int64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
