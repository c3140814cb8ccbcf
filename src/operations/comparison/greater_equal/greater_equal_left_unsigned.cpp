#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The greater-or-equal comparison of unsigned integer (BOOLEAN, HASH and ADDRESS included) lefts against every other
// right type.
template uint64 selectLeftType<GreaterThanEqualsOp, uint8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanEqualsOp, uint16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanEqualsOp, uint32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<GreaterThanEqualsOp, uint64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
