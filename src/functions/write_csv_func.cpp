#include "functions/write_csv_func.hpp"

#include <optional>
#include <string_view>

#include "core/error_handler.hpp"
#include "core/logger.hpp"
#include "core/orva_string.hpp"
#include "core/string_utils.hpp"
#include "core/vector_data.hpp"
#include "core/vector_operations.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/write_csv_data.hpp"
#include "functions/write_csv_messages.hpp"
#include "functions/write_csv_numbers.hpp"
#include "functions/write_output_files.hpp"

namespace orvane {

namespace {

// A buffer holding at least this many bytes goes to its file.
constexpr uint64 FLUSH_SIZE = 32768;

constexpr const char* FUNCTION_NAME = "write_csv";

std::string readText(const std::string& option, const Value& value) {
    return readTextOption(FUNCTION_NAME, option, value);
}

bool readFlag(const std::string& option, const Value& value) { return readFlagOption(FUNCTION_NAME, option, value); }

std::string readSingleByte(const std::string& option, const Value& value, const char* multiByteMessage) {
    std::string text = readText(option, value);
    if (text.size() > 1) {
        ErrorHandler::errorNotImplemented(multiByteMessage);
    }
    return text;
}

void readOptions(WriteCSVData& data, std::unordered_map<std::string, Value>& namedParameters,
                 std::vector<std::string>& partitionNames) {
    for (auto& [option, value] : namedParameters) {
        if (option == "sep" || option == "delim") {
            data.dialect.delimiter = readSingleByte(option, value, write_csv_messages::MULTI_BYTE_DELIMITER);
        } else if (option == "quote") {
            data.dialect.quote = readSingleByte(option, value, write_csv_messages::MULTI_BYTE_QUOTE);
        } else if (option == "escape") {
            data.dialect.escape = readSingleByte(option, value, write_csv_messages::MULTI_BYTE_ESCAPE);
        } else if (option == "header") {
            data.header = readFlag(option, value);
        } else if (option == "mode") {
            const std::string mode = readText(option, value);
            const std::string lowered = StringUtils::lower(mode);
            if (lowered == "overwrite" || lowered == "append") {
                data.overwrite = lowered == "overwrite";
            } else {
                log_message("WARNING", write_csv_messages::INVALID_MODE_WARNING, mode.c_str());
            }
        } else if (option == "columns") {
            splitNameList(readText(option, value), data.names);
        } else if (option == "partitions") {
            splitNameList(readText(option, value), partitionNames);
        } else if (option == "single_file") {
            data.single_file = readFlag(option, value);
        }
    }
}

// The rows' fields as text: STRING columns referenced, FLOAT and DOUBLE exact, the others cast.
void toText(WriteCSVOperatorData& local, DataChunk& rows) {
    std::vector<LogicalType> textTypes(rows.columns.size(), LogicalType(LogicalTypeId::STRING));
    local.text_chunk.destroy();
    local.text_chunk.initialize(textTypes);
    local.text_chunk.count = rows.count;
    for (uint64 c = 0; c < rows.columns.size(); c++) {
        const PhysicalType type = rows.columns[c].getType().getPhysicalType();
        if (type == PhysicalType::STRING) {
            local.text_chunk.columns[c].reference(rows.columns[c]);
        } else if (type == PhysicalType::FLOAT || type == PhysicalType::DOUBLE) {
            floatingToShortestText(rows.columns[c], local.text_chunk.columns[c], rows.count);
        } else {
            VectorOperations::cast(rows.columns[c], local.text_chunk.columns[c], rows.count);
        }
    }
    local.text_chunk.normalify();
}

std::optional<std::string_view> fieldOf(const Vector& column, uint64 row) {
    if (!column.rowIsValid(row)) {
        return std::nullopt;
    }
    return reinterpret_cast<const OrvaString*>(column.getData())[row].view();
}

void flushIfFull(WriteCSVData& data, const std::string& path, std::string& buffer) {
    if (buffer.size() >= FLUSH_SIZE) {
        data.writeDataToFile(path, buffer.data(), buffer.size());
        buffer.clear();
    }
}

std::string partitionFile(WriteCSVData& data, WriteCSVOperatorData& local, uint64 row) {
    std::vector<std::optional<std::string>> values;
    std::string key;
    for (uint64 column : data.partition_columns) {
        std::optional<std::string_view> field = fieldOf(local.text_chunk.columns[column], row);
        values.emplace_back(field);
        key += partitionDirectoryName(data.names[column], values.back()) + '/';
    }
    auto found = local.partition_paths.find(key);
    if (found != local.partition_paths.end()) {
        return found->second;
    }
    std::string path = data.getFileToWrite(values);
    local.partition_paths.emplace(key, path);
    return path;
}

} // namespace

std::string WriteCsvFunc::getName() { return "&write_csv"; }

std::shared_ptr<Function> WriteCsvFunc::createFunction(const std::vector<LogicalType>& argumentTypes) {
    std::unordered_map<std::string, PhysicalType> parameters{
        {"sep", PhysicalType::STRING},       {"delim", PhysicalType::STRING},   {"quote", PhysicalType::STRING},
        {"escape", PhysicalType::STRING},    {"columns", PhysicalType::STRING}, {"partitions", PhysicalType::STRING},
        {"header", PhysicalType::UTINYINT},  {"single_file", PhysicalType::UTINYINT}};
    return std::make_shared<PredFunction>("&write_csv", std::vector<LogicalType>{LogicalType(LogicalTypeId::STRING)},
                                          writeCSVFunction, writeCSVBind, writeCSVInit, nullptr, writeCSVFinalize,
                                          writeCSVCombine, std::move(parameters));
}

void WriteCsvFunc::registerFunction(FunctionRegister& functions) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<WriteCsvFunc>();
    functions.registerFunctionGen(generator);
}

std::unique_ptr<FunctionData> writeCSVBind(ClientContext& context, std::vector<Value>& inputValues,
                                           std::vector<LogicalType>& inputTypes,
                                           std::unordered_map<std::string, Value>& namedParameters,
                                           std::unordered_map<std::string, uint64>& boundVariables,
                                           std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                           TableFilterSet& filters) {
    if (inputValues.size() != 1 || inputValues[0].isNull() ||
        inputValues[0].getPhysicalType() != PhysicalType::STRING || inputValues[0].toString().empty()) {
        ErrorHandler::errorParsing(write_csv_messages::NO_OUTPUT_PATH);
    }
    auto data = std::make_unique<WriteCSVData>(context.fileSystem());
    data->file_path = inputValues[0].toString();
    std::vector<std::string> partitionNames;
    readOptions(*data, namedParameters, partitionNames);
    if (data->single_file) {
        const std::string& path = data->file_path;
        data->single_file_base = path.ends_with(".csv") ? path.substr(0, path.size() - 4) : path;
        if (!partitionNames.empty()) {
            ErrorHandler::errorParsing(write_csv_messages::SINGLE_FILE_AND_PARTITIONS);
        }
    }
    if (data->names.empty()) {
        data->names = names;
    }
    if (data->names.size() != names.size()) {
        ErrorHandler::errorParsing(write_csv_messages::NAMES_COUNT_MISMATCH);
    }
    for (const std::string& partition : partitionNames) {
        auto found = std::find(names.begin(), names.end(), partition);
        if (found == names.end()) {
            ErrorHandler::errorParsing(write_csv_messages::unknownPartitionColumn(partition));
        }
        data->partition_columns.push_back(static_cast<uint64>(found - names.begin()));
    }
    if (!data->single_file && !data->fs.directoryExists(data->file_path)) {
        data->fs.createDirectory(data->file_path);
    }
    return data;
}

std::unique_ptr<FunctionOperatorData> writeCSVInit(ClientContext& context, FunctionData* bindData) {
    auto& data = static_cast<WriteCSVData&>(*bindData);
    auto local = std::make_unique<WriteCSVOperatorData>();
    if (data.partition_columns.empty()) {
        local->file_path = data.getFileToWrite({});
    }
    return local;
}

void writeCSVFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                      DataChunk* input, DataChunk* output) {
    auto& data = static_cast<WriteCSVData&>(*bindData);
    auto& local = static_cast<WriteCSVOperatorData&>(*operatorData);
    toText(local, *output);
    std::vector<std::optional<std::string_view>> fields(local.text_chunk.columns.size());
    for (uint64 row = 0; row < local.text_chunk.count; row++) {
        for (uint64 c = 0; c < fields.size(); c++) {
            fields[c] = fieldOf(local.text_chunk.columns[c], row);
        }
        if (data.partition_columns.empty()) {
            writeCSVRow(local.buffer, data.dialect, fields);
            continue;
        }
        const std::string path = partitionFile(data, local, row);
        std::string& buffer = local.partition_buffers[path];
        writeCSVRow(buffer, data.dialect, fields);
        flushIfFull(data, path, buffer);
    }
    if (data.partition_columns.empty()) {
        flushIfFull(data, local.file_path, local.buffer);
    }
}

void writeCSVCombine(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData) {
    auto& data = static_cast<WriteCSVData&>(*bindData);
    auto& local = static_cast<WriteCSVOperatorData&>(*operatorData);
    if (!local.buffer.empty()) {
        data.writeDataToFile(local.file_path, local.buffer.data(), local.buffer.size());
        local.buffer.clear();
    }
    for (auto& [path, buffer] : local.partition_buffers) {
        if (!buffer.empty()) {
            data.writeDataToFile(path, buffer.data(), buffer.size());
            buffer.clear();
        }
    }
}

void writeCSVFinalize(ClientContext& context, FunctionData* bindData) {
    static_cast<WriteCSVData&>(*bindData).commit();
}

} // namespace orvane
