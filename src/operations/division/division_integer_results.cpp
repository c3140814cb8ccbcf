#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/division/division_family.hpp"

namespace orvane {

template void integerResultKernel<DivisionFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            PhysicalType);

} // namespace orvane
