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
#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"
#include "parquet/parquet_reader.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {

class FileSystem;

// A run of whole row groups of one file: the unit one task reads.
struct ParquetChunkRange {
    uint64 file = 0;
    uint64 firstGroup = 0;
    // Inclusive.
    uint64 lastGroup = 0;
};

// What one "&read_parquet" call site reads: the files, the columns, the pushed-down filters and
// the ranges of row groups its tasks take one by one.
class ReadParquetData : public FunctionData {
public:
    // Small row groups are joined into ranges of up to this many rows.
    static constexpr uint64 RANGE_ROWS = 4096;

    // Rebuilds the ranges over every file and returns their number.
    uint64 getMaxThread();
    // The next range no task has taken, or {number of files, 0, 0} once all are taken.
    ParquetChunkRange getNextChunksToRead();

    std::unique_ptr<ParquetReader> reader;
    std::vector<std::string> files;
    ClientContext* context = nullptr;
    bool binaryAsString = false;
    std::vector<uint64> requestedColumns;
    std::vector<uint64> readColumns;
    std::vector<uint64> projection;
    std::vector<LogicalType> readTypes;
    std::unique_ptr<TableFilterSet> filters;
    std::atomic<uint64> nextRange{0};
    std::vector<ParquetChunkRange> ranges;
    std::string extension = ".parquet";
};

class ReadParquetOperatorData : public FunctionOperatorData {
public:
    ParquetReaderScanState scanState;
    DataChunk chunk;
    ParquetChunkRange range;
    bool finished = false;
    bool initialized = false;
    // The reader of a range outside the first file.
    std::unique_ptr<ParquetReader> reader;
};

// "&read_parquet(path; parameters; variables)": the source that reads Parquet files (a file, a
// folder of them or a glob pattern) into the variables.
class ReadParquetFunc : public FunctionGenerator {
public:
    std::string getName() override;
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
    static void registerFunction(FunctionRegister& functions);
};

// The files a "&read_parquet" path stands for, in glob order: a folder means its ".parquet"
// files at any depth. Raises when there are none.
std::vector<std::string> resolveParquetFiles(FileSystem& fileSystem, std::string path);

std::unique_ptr<FunctionData> readParquetBind(ClientContext& context, std::vector<Value>& inputValues,
                                              std::vector<LogicalType>& inputTypes,
                                              std::unordered_map<std::string, Value>& namedParameters,
                                              std::unordered_map<std::string, uint64>& boundVariables,
                                              std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                              TableFilterSet& filters);
std::unique_ptr<FunctionOperatorData> readParquetInit(ClientContext& context, FunctionData* bindData);
uint64 readParquetMaxThreads(ClientContext& context, FunctionData* bindData);
void readParquetFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                         DataChunk* input, DataChunk* output);

} // namespace orvane
