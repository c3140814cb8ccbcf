#include "operations/comparison/decimal_floating_select_templates.hpp"

namespace orvane {

// The inequality of DECIMALs with FLOAT and DOUBLE operands, and of a DECIMAL left with texts.
template uint64 selectDecimalFloating<NotEqualsOp, true>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalFloating<NotEqualsOp, false>(Vector& left, Vector& right, const SelectCall& call);
template uint64 selectDecimalText<NotEqualsOp>(Vector& decimal, Vector& text, const SelectCall& call);

} // namespace orvane
