#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/subtraction/subtraction_family.hpp"

namespace orvane {

template void floatingResultKernel<SubtractionFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            PhysicalType);

} // namespace orvane
