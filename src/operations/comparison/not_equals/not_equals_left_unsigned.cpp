#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The inequality of unsigned integer (BOOLEAN, HASH and ADDRESS included) lefts against every other right type.
template uint64 selectLeftType<NotEqualsOp, uint8>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<NotEqualsOp, uint16>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<NotEqualsOp, uint32>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<NotEqualsOp, uint64>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
