#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "execution/functions/pred_function.hpp"
#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"

namespace orvane {

// The shared state of one "&gen_id" call site: the next identifier to hand out, taken in
// blocks with one atomic fetch-and-add per chunk so tasks never overlap.
class GenIdData : public FunctionData {
public:
    // Atomically reserves n identifiers and returns the first of them.
    uint64 getNextId(uint64 n);
    void setAtomColumns(const std::vector<uint64>& columns) override;

    std::atomic<uint64> counter{0};
    // The rule column that receives the identifiers, as the planner placed the variable.
    uint64 idColumn = 0;
};

// "&gen_id": numbers every row reaching it with a new UBIGINT identifier, unique within one
// planned rule; the rule's other columns pass through unchanged.
class GenIdFunc : public FunctionGenerator {
public:
    std::string getName() override;
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
    static void registerFunction(FunctionRegister& functions);
};

std::unique_ptr<FunctionData> genIdBind(ClientContext& context, std::vector<Value>& inputValues,
                                        std::vector<LogicalType>& inputTypes,
                                        std::unordered_map<std::string, Value>& namedParameters,
                                        std::unordered_map<std::string, uint64>& boundVariables,
                                        std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                        TableFilterSet& filters);
std::unique_ptr<FunctionOperatorData> genIdInit(ClientContext& context, FunctionData* bindData);
void genIdFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                   DataChunk* input, DataChunk* output);

} // namespace orvane
