#include "operations/comparison/decimal_floating_select_templates.hpp"

namespace orvane {

// The less-than comparison of DECIMALs with FLOAT and DOUBLE operands, and of a DECIMAL left with texts.
template uint64 selectDecimalFloating<LessThanOp, true>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalFloating<LessThanOp, false>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalText<LessThanOp>(Vector& decimal, Vector& text, const SelectCall& call);

} // namespace orvane
