#include "parquet/read_parquet_function.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/csv_messages.hpp"
#include "parquet/parquet_function_messages.hpp"

namespace orvane {

namespace {

// A later file must have the first file's columns, or its values would land in the wrong
// variables or be read as the wrong type.
void checkSameColumns(const ParquetReader& first, const ParquetReader& other) {
    if (other.names != first.names || other.return_types != first.return_types) {
        ErrorHandler::errorParsing(parquet_function_messages::filesDiffer(other.file_name, first.file_name));
    }
}

} // namespace

std::vector<std::string> resolveParquetFiles(FileSystem& fileSystem, std::string path) {
    if (!StringUtils::hasGlob(path) && !fileSystem.fileExists(path)) {
        if (!fileSystem.directoryExists(path)) {
            ErrorHandler::errorParsing(csv_messages::pathDoesNotExist(path));
        }
        const std::string separator = fileSystem.getFileSeparator();
        path += separator + "**" + separator + "*.parquet";
    }
    std::vector<std::string> files = fileSystem.glob(path);
    if (files.empty()) {
        ErrorHandler::errorParsing(csv_messages::noFilesMatch(path));
    }
    return files;
}

uint64 ReadParquetData::getMaxThread() {
    ranges.clear();
    nextRange = 0;
    for (uint64 file = 0; file < files.size(); file++) {
        std::unique_ptr<ParquetReader> other;
        if (file > 0) {
            other = std::make_unique<ParquetReader>(*context, files[file]);
            checkSameColumns(*reader, *other);
        }
        const auto& groups = (file == 0 ? *reader : *other).getFileMetadata().row_groups;
        uint64 sum = 0;
        uint64 first = 0;
        for (uint64 j = 0; j < groups.size(); j++) {
            const uint64 rows = static_cast<uint64>(std::max<int64>(groups[j].num_rows, 0));
            if (sum != 0 && sum + rows > RANGE_ROWS) {
                ranges.push_back({file, first, j - 1});
                sum = 0;
                first = j;
            }
            sum += rows;
        }
        if (first < groups.size()) {
            ranges.push_back({file, first, groups.size() - 1});
        }
    }
    return ranges.size();
}

ParquetChunkRange ReadParquetData::getNextChunksToRead() {
    const uint64 index = nextRange.fetch_add(1);
    if (index < ranges.size()) {
        return ranges[index];
    }
    return {ranges.size(), 0, 0};
}

std::unique_ptr<FunctionData> readParquetBind(ClientContext& context, std::vector<Value>& inputValues,
                                              std::vector<LogicalType>&,
                                              std::unordered_map<std::string, Value>& namedParameters,
                                              std::unordered_map<std::string, uint64>&,
                                              std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                              TableFilterSet& filters) {
    if (inputValues.empty() || inputValues[0].isNull()) {
        ErrorHandler::errorParsing(parquet_function_messages::NO_PATH);
    }
    auto data = std::make_unique<ReadParquetData>();
    data->context = &context;
    data->files = resolveParquetFiles(context.fileSystem(), inputValues[0].toString());
    std::string columnsMapping;
    for (auto& [name, value] : namedParameters) {
        if (name == "binary_as_string") {
            data->binaryAsString = !value.isNull() && value.toString() != "0" && value.toString() != "false";
        } else if (name == "columns_mapping") {
            columnsMapping = value.toString();
        }
    }
    ParquetOptions options;
    options.binary_as_string = data->binaryAsString;
    data->reader = std::make_unique<ParquetReader>(context, data->files[0], options);
    const ParquetReader& reader = *data->reader;
    if (names.size() == 1 && names[0] == "*") {
        names.clear();
        for (const auto& name : reader.names) {
            names.push_back(StringUtils::normalizeColumnName(name));
        }
    }
    std::unordered_map<std::string, std::string> mapping;
    if (columnsMapping.empty()) {
        for (const auto& name : names) {
            mapping.emplace(name, name);
        }
    } else {
        mapping = StringUtils::parseColMapping(columnsMapping, names);
    }
    returnTypes.clear();
    std::vector<uint64> fileColumnOfName;
    for (const auto& name : names) {
        const std::string& column = mapping.at(name);
        auto found = reader.name_map.find(StringUtils::normalizeColumnName(column));
        if (found == reader.name_map.end()) {
            ErrorHandler::errorParsing(
                parquet_function_messages::missingColumn(column, reader.getAvailableColumns()));
        }
        data->requestedColumns.push_back(found->second);
        returnTypes.push_back(reader.return_types[found->second]);
    }
    for (uint64 column : data->requestedColumns) {
        auto found = std::find(data->readColumns.begin(), data->readColumns.end(), column);
        if (found != data->readColumns.end()) {
            data->projection.push_back(static_cast<uint64>(found - data->readColumns.begin()));
        } else {
            data->projection.push_back(data->readColumns.size());
            data->readColumns.push_back(column);
            data->readTypes.push_back(reader.return_types[column]);
        }
    }
    if (!filters.filters.empty()) {
        data->filters = std::make_unique<TableFilterSet>();
        for (auto& [position, filter] : filters.filters) {
            const uint64 column = data->requestedColumns[position];
            const uint64 readPosition = static_cast<uint64>(
                std::find(data->readColumns.begin(), data->readColumns.end(), column) - data->readColumns.begin());
            data->filters->pushFilter(readPosition, std::move(filter));
        }
        filters.filters.clear();
    }
    return data;
}

std::unique_ptr<FunctionOperatorData> readParquetInit(ClientContext&, FunctionData* bindData) {
    auto& data = static_cast<ReadParquetData&>(*bindData);
    auto state = std::make_unique<ReadParquetOperatorData>();
    state->range = data.getNextChunksToRead();
    state->finished = state->range.file >= data.files.size();
    return state;
}

uint64 readParquetMaxThreads(ClientContext&, FunctionData* bindData) {
    return static_cast<ReadParquetData&>(*bindData).getMaxThread();
}

void readParquetFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                         DataChunk* input, DataChunk* output) {
    if (input != nullptr) {
        ErrorHandler::errorNotImplemented(parquet_function_messages::NOT_FIRST_IN_BODY);
    }
    auto& data = static_cast<ReadParquetData&>(*bindData);
    auto& state = static_cast<ReadParquetOperatorData&>(*operatorData);
    if (state.finished) {
        return;
    }
    ParquetReader* reader = data.reader.get();
    if (!state.initialized) {
        std::vector<uint64> groups;
        for (uint64 g = state.range.firstGroup; g <= state.range.lastGroup; g++) {
            groups.push_back(g);
        }
        if (state.range.file != 0) {
            ParquetOptions options;
            options.binary_as_string = data.binaryAsString;
            state.reader = std::make_unique<ParquetReader>(context, data.files[state.range.file], options);
            checkSameColumns(*data.reader, *state.reader);
        }
        reader = state.reader != nullptr ? state.reader.get() : data.reader.get();
        reader->initializeScan(state.scanState, data.readColumns, std::move(groups), data.filters.get());
        state.chunk.initialize(data.readTypes);
        state.initialized = true;
    }
    reader = state.reader != nullptr ? state.reader.get() : data.reader.get();
    reader->scan(state.scanState, state.chunk);
    if (state.chunk.count == 0) {
        state.finished = true;
        state.chunk.destroy();
        state.scanState.root_reader.reset();
        state.scanState.thrift_file_proto.reset();
        state.scanState.file_handle.reset();
        return;
    }
    for (uint64 i = 0; i < data.projection.size(); i++) {
        output->columns[i].reference(state.chunk.columns[data.projection[i]]);
    }
    output->count = state.chunk.count;
    state.chunk.reset();
}

std::string ReadParquetFunc::getName() { return "&read_parquet"; }

std::shared_ptr<Function> ReadParquetFunc::createFunction(const std::vector<LogicalType>&) {
    std::unordered_map<std::string, PhysicalType> parameters{{"binary_as_string", PhysicalType::UTINYINT},
                                                             {"columns_mapping", PhysicalType::STRING}};
    return std::make_shared<PredFunction>("&read_parquet",
                                          std::vector<LogicalType>{LogicalType(LogicalTypeId::STRING)},
                                          readParquetFunction, readParquetBind, readParquetInit, readParquetMaxThreads,
                                          nullptr, nullptr, std::move(parameters));
}

void ReadParquetFunc::registerFunction(FunctionRegister& functions) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<ReadParquetFunc>();
    functions.registerFunctionGen(generator);
}

} // namespace orvane
