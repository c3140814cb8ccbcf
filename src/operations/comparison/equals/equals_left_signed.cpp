#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The equality of signed integer lefts against every other right type.
template uint64 selectLeftType<EqualsOp, int8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<EqualsOp, int16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<EqualsOp, int32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<EqualsOp, int64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
