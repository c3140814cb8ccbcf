#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The inequality of signed integer lefts against every other right type.
template uint64 selectLeftType<NotEqualsOp, int8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<NotEqualsOp, int16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<NotEqualsOp, int32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<NotEqualsOp, int64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
