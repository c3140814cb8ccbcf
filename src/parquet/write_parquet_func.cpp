#include "parquet/write_parquet_func.hpp"

#include "core/error_handler.hpp"
#include "core/logger.hpp"
#include "core/string_utils.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/storage/file_system.hpp"
#include "parquet/parquet_function_messages.hpp"
#include "functions/write_csv_messages.hpp"
#include "functions/write_csv_text.hpp"
#include "functions/write_output_files.hpp"

namespace orvane {

namespace {

constexpr const char* FUNCTION_NAME = "write_parquet";
constexpr const char* PARQUET_EXTENSION = ".parquet";
constexpr const char* TMP_EXTENSION = ".tmp";

format::CompressionCodec::type codecOf(const std::string& text) {
    if (text == "UNCOMPRESSED") {
        return format::CompressionCodec::UNCOMPRESSED;
    }
    if (text == "SNAPPY") {
        return format::CompressionCodec::SNAPPY;
    }
    if (text == "GZIP") {
        return format::CompressionCodec::GZIP;
    }
    if (text == "ZSTD") {
        return format::CompressionCodec::ZSTD;
    }
    log_message("WARNING", parquet_function_messages::CODEC_WARNING, text.c_str());
    return format::CompressionCodec::UNCOMPRESSED;
}

void readOptions(WriteParquetData& data, std::unordered_map<std::string, Value>& namedParameters) {
    for (auto& [option, value] : namedParameters) {
        if (option == "mode") {
            const std::string mode = readTextOption(FUNCTION_NAME, option, value);
            const std::string lowered = StringUtils::lower(mode);
            if (lowered == "overwrite" || lowered == "append") {
                data.overwrite = lowered == "overwrite";
            } else {
                log_message("WARNING", write_csv_messages::INVALID_MODE_WARNING, mode.c_str());
            }
        } else if (option == "codec") {
            data.codec = codecOf(readTextOption(FUNCTION_NAME, option, value));
        } else if (option == "columns") {
            splitNameList(readTextOption(FUNCTION_NAME, option, value), data.names);
        } else if (option == "single_file") {
            data.single_file = readFlagOption(FUNCTION_NAME, option, value);
        }
    }
}

} // namespace

std::string WriteParquetData::getFileToWrite() {
    std::lock_guard<std::mutex> guard(lock);
    const std::string tag = writerThreadTag();
    const std::string key = single_file ? single_file_base : tag;
    auto cached = file_cache.find(key);
    if (cached != file_cache.end()) {
        return cached->second;
    }
    std::string path;
    do {
        const std::string uuid = StringUtils::getUUID();
        path = single_file ? single_file_base + "." + uuid + TMP_EXTENSION
                           : file_path + fs.getFileSeparator() + uuid + "_" + tag + TMP_EXTENSION;
    } while (!createFileExclusively(path, FUNCTION_NAME));
    file_cache.emplace(key, path);
    writers.emplace(path, std::make_unique<ParquetWriter>(fs, path, types, names, codec));
    return path;
}

ParquetWriter& WriteParquetData::writerOf(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock);
    return *writers.at(path);
}

void WriteParquetData::commit() {
    for (auto& [path, writer] : writers) {
        writer->finalize();
    }
    if (overwrite && !single_file) {
        removeWriterFiles(fs, file_path, PARQUET_EXTENSION, false);
    }
    for (auto& [path, writer] : writers) {
        const std::string target = single_file ? single_file_base + PARQUET_EXTENSION
                                               : path.substr(0, path.size() - 4) + PARQUET_EXTENSION;
        // A rename replaces an earlier single output file in one step.
        fs.moveFile(path, target);
    }
}

std::unique_ptr<FunctionData> writeParquetBind(ClientContext& context, std::vector<Value>& inputValues,
                                               std::vector<LogicalType>&,
                                               std::unordered_map<std::string, Value>& namedParameters,
                                               std::unordered_map<std::string, uint64>&,
                                               std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                               TableFilterSet&) {
    if (inputValues.size() != 1 || inputValues[0].isNull() ||
        inputValues[0].getPhysicalType() != PhysicalType::STRING || inputValues[0].toString().empty()) {
        ErrorHandler::errorParsing(parquet_function_messages::NO_OUTPUT_PATH);
    }
    auto data = std::make_unique<WriteParquetData>(context.fileSystem());
    data->file_path = inputValues[0].toString();
    readOptions(*data, namedParameters);
    if (data->single_file) {
        const std::string& path = data->file_path;
        data->single_file_base = path.ends_with(PARQUET_EXTENSION) ? path.substr(0, path.size() - 8) : path;
        // Rows are never appended to a Parquet file, and replacing it would lose its rows.
        if (!data->overwrite && data->fs.fileExists(data->single_file_base + PARQUET_EXTENSION)) {
            ErrorHandler::errorParsing(
                parquet_function_messages::appendToSingleFile(data->single_file_base + PARQUET_EXTENSION));
        }
    } else if (!data->fs.directoryExists(data->file_path)) {
        data->fs.createDirectory(data->file_path);
    }
    data->types = returnTypes;
    if (data->names.empty()) {
        data->names = names;
    }
    if (data->names.size() != names.size()) {
        ErrorHandler::errorParsing(write_csv_messages::NAMES_COUNT_MISMATCH);
    }
    return data;
}

std::unique_ptr<FunctionOperatorData> writeParquetInit(ClientContext&, FunctionData* bindData) {
    auto& data = static_cast<WriteParquetData&>(*bindData);
    auto local = std::make_unique<WriteParquetOperatorData>();
    local->file_path = data.getFileToWrite();
    local->writer = &data.writerOf(local->file_path);
    return local;
}

void writeParquetFunction(ClientContext&, FunctionData*, FunctionOperatorData* operatorData, DataChunk*,
                          DataChunk* output) {
    static_cast<WriteParquetOperatorData&>(*operatorData).collection.append(*output);
}

void writeParquetCombine(ClientContext&, FunctionData*, FunctionOperatorData* operatorData) {
    auto& local = static_cast<WriteParquetOperatorData&>(*operatorData);
    local.writer->flush(local.collection);
    local.collection = ChunkCollection();
}

void writeParquetFinalize(ClientContext&, FunctionData* bindData) { static_cast<WriteParquetData&>(*bindData).commit(); }

std::string WriteParquetFunc::getName() { return "&write_parquet"; }

std::shared_ptr<Function> WriteParquetFunc::createFunction(const std::vector<LogicalType>&) {
    std::unordered_map<std::string, PhysicalType> parameters{{"columns", PhysicalType::STRING},
                                                             {"codec", PhysicalType::STRING},
                                                             {"mode", PhysicalType::STRING},
                                                             {"single_file", PhysicalType::UTINYINT}};
    return std::make_shared<PredFunction>("&write_parquet",
                                          std::vector<LogicalType>{LogicalType(LogicalTypeId::STRING)},
                                          writeParquetFunction, writeParquetBind, writeParquetInit, nullptr,
                                          writeParquetFinalize, writeParquetCombine, std::move(parameters));
}

void WriteParquetFunc::registerFunction(FunctionRegister& functions) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<WriteParquetFunc>();
    functions.registerFunctionGen(generator);
}

} // namespace orvane
