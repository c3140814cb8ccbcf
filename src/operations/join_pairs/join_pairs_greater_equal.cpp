#include "operations/join_pairs/join_pair_kernel_templates.hpp"

namespace orvane {

template struct JoinPairKernels<GreaterThanEqualsOp>;

} // namespace orvane
