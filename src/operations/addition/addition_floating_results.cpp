#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/addition/addition_family.hpp"

namespace orvane {

template void floatingResultKernel<AdditionFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            PhysicalType);

} // namespace orvane
