#include "operations/comparison/decimal_floating_select_templates.hpp"

namespace orvane {

// The greater-than comparison of DECIMALs with FLOAT and DOUBLE operands, and of a DECIMAL left with texts.
template uint64 selectDecimalFloating<GreaterThanOp, true>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalFloating<GreaterThanOp, false>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalText<GreaterThanOp>(Vector& decimal, Vector& text, const SelectCall& call);

} // namespace orvane
