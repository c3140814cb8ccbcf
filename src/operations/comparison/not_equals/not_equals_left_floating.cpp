#include "operations/comparison/left_type_switch_templates.hpp"

namespace orvane {

// The inequality of FLOAT and DOUBLE lefts against every other right type.
template uint64 selectLeftType<NotEqualsOp, float>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectLeftType<NotEqualsOp, double>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
