#include "functions/gen_id.hpp"

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/vector_operations.hpp"
#include "functions/function_messages.hpp"

namespace orvane {

uint64 GenIdData::getNextId(uint64 n) { return counter.fetch_add(n, std::memory_order_relaxed); }

void GenIdData::setAtomColumns(const std::vector<uint64>& columns) { idColumn = columns.at(0); }

std::string GenIdFunc::getName() { return "&gen_id"; }

std::shared_ptr<Function> GenIdFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    return std::make_shared<PredFunction>("&gen_id", std::vector<LogicalType>{}, genIdFunction, genIdBind, genIdInit);
}

void GenIdFunc::registerFunction(FunctionRegister& functions) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<GenIdFunc>();
    functions.registerFunctionGen(generator);
}

std::unique_ptr<FunctionData> genIdBind(ClientContext& context, std::vector<Value>& inputValues,
                                        std::vector<LogicalType>& inputTypes,
                                        std::unordered_map<std::string, Value>& namedParameters,
                                        std::unordered_map<std::string, uint64>& boundVariables,
                                        std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                        TableFilterSet& filters) {
    // Numbering a variable an earlier atom binds would overwrite its values, and a second
    // variable would have nothing to hold.
    if (names.size() != 1 || boundVariables.contains(names[0])) {
        ErrorHandler::errorParsing(function_messages::GEN_ID_ONE_NEW_VARIABLE);
    }
    returnTypes.clear();
    returnTypes.emplace_back(LogicalTypeId::UBIGINT);
    return std::make_unique<GenIdData>();
}

std::unique_ptr<FunctionOperatorData> genIdInit(ClientContext& context, FunctionData* bindData) {
    return std::make_unique<FunctionOperatorData>();
}

void genIdFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                   DataChunk* input, DataChunk* output) {
    auto& data = static_cast<GenIdData&>(*bindData);
    const uint64 n = input->count;
    if (n == 0) {
        output->count = 0;
        return;
    }
    const uint64 start = data.getNextId(n);
    Vector ids(LogicalType(LogicalTypeId::UBIGINT), STANDARD_VECTOR_SIZE);
    // The sequence kernel takes signed bounds; the unsigned bits are what is stored.
    VectorOperations::generateSequence(ids, n, static_cast<int64>(start), 1);
    output->reference(*input);
    output->columns.at(data.idColumn).reference(ids);
    output->count = n;
}

} // namespace orvane
