#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The equality of unsigned integer (BOOLEAN, HASH and ADDRESS included) lefts against every other right type.
template uint64 selectLeftType<EqualsOp, uint8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<EqualsOp, uint16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<EqualsOp, uint32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<EqualsOp, uint64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
