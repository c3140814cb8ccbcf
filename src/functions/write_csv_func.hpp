#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data_chunk.hpp"
#include "execution/functions/pred_function.hpp"
#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"

namespace orvane {

// The text one task has not yet handed to its files.
class WriteCSVOperatorData : public FunctionOperatorData {
public:
    // The task's temporary file when there are no partition columns.
    std::string file_path;
    std::string buffer;
    // Temporary partition file path -> its pending text.
    std::map<std::string, std::string> partition_buffers;
    // Encoded partition directory -> this thread's temporary file there, so that only the
    // first row of a partition takes the shared lock.
    std::map<std::string, std::string> partition_paths;
    // The rows as text, one STRING column per output column.
    DataChunk text_chunk;
};

// "&write_csv": the sink that writes a rule's rows as CSV text, into a directory of files
// (optionally partitioned by column values) or into one file.
class WriteCsvFunc : public FunctionGenerator {
public:
    std::string getName() override;
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
    static void registerFunction(FunctionRegister& functions);
};

std::unique_ptr<FunctionData> writeCSVBind(ClientContext& context, std::vector<Value>& inputValues,
                                           std::vector<LogicalType>& inputTypes,
                                           std::unordered_map<std::string, Value>& namedParameters,
                                           std::unordered_map<std::string, uint64>& boundVariables,
                                           std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                           TableFilterSet& filters);
std::unique_ptr<FunctionOperatorData> writeCSVInit(ClientContext& context, FunctionData* bindData);
void writeCSVFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                      DataChunk* input, DataChunk* output);
void writeCSVCombine(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData);
void writeCSVFinalize(ClientContext& context, FunctionData* bindData);

} // namespace orvane
