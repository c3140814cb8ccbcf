#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/chunk_collection.hpp"
#include "execution/functions/function_data.hpp"
#include "execution/functions/pred_function.hpp"
#include "execution/functions/function_generator.hpp"
#include "execution/functions/function_register.hpp"
#include "parquet/parquet_writer.hpp"

namespace orvane {

class FileSystem;

// The shared state of one "&write_parquet" call site: one writer per temporary file, committed
// to ".parquet" names by finalize. lock guards the maps and the creation of files.
class WriteParquetData : public FunctionData {
public:
    explicit WriteParquetData(FileSystem& fs) : fs(fs) {}

    // The calling thread's temporary file (the one shared file in single-file mode), created
    // with its writer on first request.
    std::string getFileToWrite();
    ParquetWriter& writerOf(const std::string& path);
    // Finishes every file, removes the previous output (overwrite) and moves the files in.
    void commit();

    std::string file_path;
    bool single_file = false;
    std::string single_file_base;
    format::CompressionCodec::type codec = format::CompressionCodec::UNCOMPRESSED;
    std::vector<LogicalType> types;
    std::vector<std::string> names;
    FileSystem& fs;
    bool overwrite = true;

private:
    std::mutex lock;
    std::map<std::string, std::string> file_cache;
    std::map<std::string, std::unique_ptr<ParquetWriter>> writers;
};

class WriteParquetOperatorData : public FunctionOperatorData {
public:
    std::string file_path;
    ParquetWriter* writer = nullptr;
    ChunkCollection collection;
};

// "&write_parquet": the sink that writes a rule's rows as Parquet, into a directory of files
// (one per worker thread) or into one file.
class WriteParquetFunc : public FunctionGenerator {
public:
    std::string getName() override;
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;
    static void registerFunction(FunctionRegister& functions);
};

std::unique_ptr<FunctionData> writeParquetBind(ClientContext& context, std::vector<Value>& inputValues,
                                               std::vector<LogicalType>& inputTypes,
                                               std::unordered_map<std::string, Value>& namedParameters,
                                               std::unordered_map<std::string, uint64>& boundVariables,
                                               std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                               TableFilterSet& filters);
std::unique_ptr<FunctionOperatorData> writeParquetInit(ClientContext& context, FunctionData* bindData);
void writeParquetFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                          DataChunk* input, DataChunk* output);
void writeParquetCombine(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData);
void writeParquetFinalize(ClientContext& context, FunctionData* bindData);

} // namespace orvane
