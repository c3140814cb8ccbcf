#include "operations/comparison/decimal_floating_select_templates.hpp"

namespace orvane {

// The greater-or-equal comparison of DECIMALs with FLOAT and DOUBLE operands, and of a DECIMAL left with texts.
template uint64 selectDecimalFloating<GreaterThanEqualsOp, true>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalFloating<GreaterThanEqualsOp, false>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalText<GreaterThanEqualsOp>(Vector& decimal, Vector& text, const SelectCall& call);

} // namespace orvane
