#include "operations/comparison/scaled_select_templates.hpp"

namespace orvane {

// The equality of DECIMALs with integers and with DECIMALs of other scales.
template uint64 selectScaled<EqualsOp>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
