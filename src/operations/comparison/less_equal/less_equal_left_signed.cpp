#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The less-or-equal comparison of signed integer lefts against every other right type.
template uint64 selectLeftType<LessThanEqualsOp, int8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanEqualsOp, int16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanEqualsOp, int32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<LessThanEqualsOp, int64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
