#include "functions/like_func.hpp"

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/selection_vector.hpp"
#include "core/vector_data.hpp"
#include "functions/function_messages.hpp"

namespace orvane {

std::string StringLikeFunc::getName() { return "&like"; }

std::shared_ptr<Function> StringLikeFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    return std::make_shared<PredFunction>("&like", std::vector<LogicalType>{LogicalType(LogicalTypeId::STRING)},
                                          likeFunction, likeBind, likeInit);
}

void StringLikeFunc::registerFunction(FunctionRegister& functions) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<StringLikeFunc>();
    functions.registerFunctionGen(generator);
}

std::unique_ptr<FunctionData> likeBind(ClientContext& context, std::vector<Value>& inputValues,
                                       std::vector<LogicalType>& inputTypes,
                                       std::unordered_map<std::string, Value>& namedParameters,
                                       std::unordered_map<std::string, uint64>& boundVariables,
                                       std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                       TableFilterSet& filters) {
    if (inputValues.size() != 1 || inputValues[0].getPhysicalType() != PhysicalType::STRING) {
        ErrorHandler::errorParsing(function_messages::LIKE_ONE_PATTERN);
    }
    if (inputTypes.size() != 1 || inputTypes[0].getPhysicalType() != PhysicalType::STRING) {
        ErrorHandler::errorParsing(function_messages::LIKE_ONE_STRING_INPUT);
    }
    if (names.empty() || !boundVariables.contains(names[0])) {
        ErrorHandler::errorParsing(function_messages::LIKE_UNBOUND_INPUT);
    }
    auto data = std::make_unique<StringLikeData>(inputValues[0].toString(), 0);
    data->inputColumn = boundVariables.at(names[0]);
    return data;
}

std::unique_ptr<FunctionOperatorData> likeInit(ClientContext& context, FunctionData* bindData) {
    return std::make_unique<StringLikeOperatorData>();
}

void likeFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                  DataChunk* input, DataChunk* output) {
    const auto& pattern = static_cast<const StringLikeData&>(*bindData);
    Vector& column = input->columns.at(pattern.inputColumn);
    // The planner learns the variable's type only after binding; a number is no string data.
    if (column.getType().getPhysicalType() != PhysicalType::STRING) {
        ErrorHandler::errorParsing(function_messages::LIKE_ONE_STRING_INPUT);
    }
    const uint64 n = input->count;
    if (n == 0) {
        output->count = 0;
        return;
    }
    VectorData view;
    column.orrify(n, view);
    const auto* strings = reinterpret_cast<const OrvaString*>(view.data);
    auto matches = [&](uint64 row) { return view.validity->rowIsValid(row) && pattern.match(strings[row]); };
    output->reference(*input);
    if (column.getVectorType() == VectorType::CONSTANT) {
        // One value for every row: all rows go on or none.
        if (!matches(view.sel->getIndex(0))) {
            output->count = 0;
        }
        return;
    }
    SelectionVector kept(n);
    uint64 keptCount = 0;
    for (uint64 i = 0; i < n; i++) {
        if (matches(view.sel->getIndex(i))) {
            kept.setIndex(keptCount++, i);
        }
    }
    if (keptCount < n) {
        output->slice(kept, keptCount);
    }
}

} // namespace orvane
