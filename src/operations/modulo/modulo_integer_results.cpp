#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/modulo/modulo_family.hpp"

namespace orvane {

template void integerResultKernel<ModuloFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            PhysicalType);

} // namespace orvane
