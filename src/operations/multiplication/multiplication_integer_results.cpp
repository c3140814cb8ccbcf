#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/multiplication/multiplication_family.hpp"

namespace orvane {

template void integerResultKernel<MultiplicationFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            PhysicalType);

} // namespace orvane
