#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/bitwise_and/bitwise_and_family.hpp"

namespace orvane {

template void integerResultKernel<BitwiseAndFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            PhysicalType);

} // namespace orvane
