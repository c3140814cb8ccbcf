#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The greater-or-equal comparison of signed integer lefts against every other right type.
template uint64 selectLeftType<GreaterThanEqualsOp, int8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanEqualsOp, int16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanEqualsOp, int32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanEqualsOp, int64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
