#include "operations/comparison/decimal_floating_select_templates.hpp"

namespace orvane {

// The equality of DECIMALs with FLOAT and DOUBLE operands, and of a DECIMAL left with texts.
template uint64 selectDecimalFloating<EqualsOp, true>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalFloating<EqualsOp, false>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalText<EqualsOp>(Vector& decimal, Vector& text, const SelectCall& call);

} // namespace orvane
