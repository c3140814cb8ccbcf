#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/modulo/modulo_family.hpp"

namespace orvane {

template void decimalResultKernel<ModuloFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            const ResultInfo&);

} // namespace orvane
