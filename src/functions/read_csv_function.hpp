#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/functions/function_data.hpp"
#include "execution/functions/pred_function.hpp"
#include "functions/csv_buffered_reader.hpp"
#include "functions/csv_file_ranges.hpp"
#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"

namespace orvane {

// What one "&read_csv" call site reads: the files, the detected dialect and columns, and the
// work units its tasks take one by one.
class ReadCSVData : public FunctionData {
public:
    // A single file at least this large is cut into byte ranges read in parallel.
    static constexpr uint64 DEFAULT_SPLIT_BYTES = uint64(100) << 20;

    // Builds the work units once, cutting a large file with up to `threads` threads, and
    // returns their number; later calls give the same answer.
    uint64 getMaxThread(uint64 threads);
    // The next unit no task has taken yet, or null when every unit is taken.
    const CsvFileRange* getNextFileToRead();

    std::vector<std::string> files;
    // Per returned column, the CSV column it reads.
    std::vector<uint64> columnIds;
    std::vector<PhysicalType> csvTypes;
    std::vector<std::string> csvNames;
    std::unique_ptr<BufferedCSVReader> initialReader;
    std::atomic<uint64> nextRange{0};
    std::vector<CsvFileRange> ranges;
    bool rangesBuilt = false;
    std::string extension = ".csv";
    uint64 splitBytes = DEFAULT_SPLIT_BYTES;
};

// One task's reader, chunk and range.
class ReadCSVOperatorData : public FunctionOperatorData {
public:
    std::unique_ptr<BufferedCSVReader> reader;
    DataChunk chunk;
    CsvFileRange range;
    bool finished = false;
};

// "&read_csv(path; parameters; variables)": the source that reads a CSV file, a folder of
// them or a glob pattern into the variables, one column per variable.
class ReadCsvFunc : public FunctionGenerator {
public:
    std::string getName() override;
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
    static void registerFunction(FunctionRegister& functions);
};

std::unique_ptr<FunctionData> readCSVBind(ClientContext& context, std::vector<Value>& inputValues,
                                          std::vector<LogicalType>& inputTypes,
                                          std::unordered_map<std::string, Value>& namedParameters,
                                          std::unordered_map<std::string, uint64>& boundVariables,
                                          std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                          TableFilterSet& filters);
std::unique_ptr<FunctionOperatorData> readCSVInit(ClientContext& context, FunctionData* bindData);
uint64 readCSVMaxThreads(ClientContext& context, FunctionData* bindData);
void readCSVFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                     DataChunk* input, DataChunk* output);

} // namespace orvane
