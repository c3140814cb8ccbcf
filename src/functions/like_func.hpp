#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "execution/functions/pred_function.hpp"
#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"
#include "functions/like_pattern.hpp"

namespace orvane {

class StringLikeOperatorData : public FunctionOperatorData {};

// "&like": keeps the rows whose string variable matches the pattern given as the atom's one
// input value; a row whose value is NULL never matches.
class StringLikeFunc : public FunctionGenerator {
public:
    std::string getName() override;
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
    static void registerFunction(FunctionRegister& functions);
};

std::unique_ptr<FunctionData> likeBind(ClientContext& context, std::vector<Value>& inputValues,
                                       std::vector<LogicalType>& inputTypes,
                                       std::unordered_map<std::string, Value>& namedParameters,
                                       std::unordered_map<std::string, uint64>& boundVariables,
                                       std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                       TableFilterSet& filters);
std::unique_ptr<FunctionOperatorData> likeInit(ClientContext& context, FunctionData* bindData);
void likeFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                  DataChunk* input, DataChunk* output);

} // namespace orvane
