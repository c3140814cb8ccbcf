#include "operations/arithmetic/arithmetic_kernel_templates.hpp"
#include "operations/bitwise_and/bitwise_and_family.hpp"

namespace orvane {

template void decimalResultKernel<BitwiseAndFamily>(Vector&, Vector&, Vector&, uint64, const OperandInfo&, const OperandInfo&,
                                            const ResultInfo&);

} // namespace orvane
