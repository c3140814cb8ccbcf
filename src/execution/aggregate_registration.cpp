#include "execution/aggregate_registration.hpp"

#include "execution/aggregate_avg.hpp"
#include "execution/aggregate_count.hpp"
#include "execution/aggregate_min_max.hpp"
#include "execution/aggregate_sum.hpp"
#include "functions/function_register.hpp"

namespace orvane {

namespace {

template <class GENERATOR>
void registerGenerator(FunctionRegister& functions) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<GENERATOR>();
    functions.registerFunctionGen(generator);
}

} // namespace

void registerAggregateFunctions(FunctionRegister& functions) {
    registerGenerator<SumFunc>(functions);
    registerGenerator<MinFunc>(functions);
    registerGenerator<MaxFunc>(functions);
    registerGenerator<AvgFunc>(functions);
    registerGenerator<CountFunc>(functions);
}

} // namespace orvane
