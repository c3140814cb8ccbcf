#include "execution/aggregates/aggregate_registration.hpp"

#include "execution/aggregates/aggregate_avg.hpp"
#include "execution/aggregates/aggregate_count.hpp"
#include "execution/aggregates/aggregate_min_max.hpp"
#include "execution/aggregates/aggregate_sum.hpp"
#include "execution/functions/function_register.hpp"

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
