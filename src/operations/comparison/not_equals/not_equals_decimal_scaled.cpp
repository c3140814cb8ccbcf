#include "operations/comparison/scaled_select_templates.hpp"

namespace orvane {

// The inequality of DECIMALs with integers and with DECIMALs of other scales.
template uint64 selectScaled<NotEqualsOp>(Vector& left, Vector& right, const SelectCall& call);

} // namespace orvane
