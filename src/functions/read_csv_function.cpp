#include "functions/read_csv_function.hpp"

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "engine/catalog/client_context.hpp"
#include "functions/csv_messages.hpp"
#include "functions/read_csv_parameters.hpp"

namespace orvane {

namespace {

std::vector<std::string> resolveFiles(FileSystem& fileSystem, std::string path, const std::string& extension) {
    if (!StringUtils::hasGlob(path) && !fileSystem.fileExists(path)) {
        if (!fileSystem.directoryExists(path)) {
            ErrorHandler::errorParsing(csv_messages::pathDoesNotExist(path));
        }
        const std::string separator = fileSystem.getFileSeparator();
        path += separator + "**" + separator + "*" + extension;
    }
    std::vector<std::string> files = fileSystem.glob(path);
    if (files.empty()) {
        ErrorHandler::errorParsing(csv_messages::noFilesMatch(path));
    }
    return files;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (uint64 i = 0; i < texts.size(); i++) {
        result += (i > 0 ? ", " : "") + texts[i];
    }
    return result;
}

std::string typesText(const std::vector<PhysicalType>& types) {
    std::vector<std::string> texts;
    for (PhysicalType type : types) {
        texts.push_back(physicalTypeToString(type));
    }
    return "[" + joined(texts) + "]";
}

// Every file is read with the dialect, header and types of the first: a file that would be
// read differently is refused by name rather than read wrong.
void checkFilesAgree(ClientContext& context, const ReadCSVData& data, const BufferedCSVReaderOptions& bindOptions,
                     const std::vector<PhysicalType>& requestedTypes) {
    const BufferedCSVReader& first = *data.initialReader;
    for (uint64 i = 1; i < data.files.size(); i++) {
        BufferedCSVReaderOptions options = bindOptions;
        options.file_path = data.files[i];
        const bool compareAll = options.auto_detect;
        options.auto_detect = true;
        BufferedCSVReader other(context, options, compareAll ? requestedTypes : std::vector<PhysicalType>{}, {});
        std::string difference;
        if (other.column_types.size() != first.column_types.size()) {
            difference = std::to_string(other.column_types.size()) + " columns instead of " +
                         std::to_string(first.column_types.size());
        } else if (compareAll && other.options.header != first.options.header) {
            difference = first.options.header ? "no header row" : "a header row";
        } else if (compareAll && other.column_types != first.column_types) {
            difference = "column types " + typesText(other.column_types) + " instead of " +
                         typesText(first.column_types);
        } else if (compareAll && first.options.header && other.column_names != first.column_names) {
            difference = "columns [" + joined(other.column_names) + "] instead of [" + joined(first.column_names) + "]";
        }
        if (!difference.empty()) {
            ErrorHandler::errorParsing(csv_messages::fileColumnsDiffer(data.files[i], data.files[0], difference));
        }
    }
}

} // namespace

uint64 ReadCSVData::getMaxThread(uint64 threads) {
    if (rangesBuilt) {
        return ranges.size();
    }
    rangesBuilt = true;
    FileHandle& handle = *initialReader->file_handle;
    if (files.size() >= 2) {
        for (uint64 i = 0; i < files.size(); i++) {
            ranges.push_back(CsvFileRange{i, 0, 0});
        }
    } else if (initialReader->file_size >= splitBytes && handle.onDiskFile() && handle.canSeek()) {
        ranges = splitCsvFile(handle, initialReader->file_size, initialReader->options, threads);
    } else {
        ranges.push_back(CsvFileRange{0, 0, 0});
    }
    return ranges.size();
}

const CsvFileRange* ReadCSVData::getNextFileToRead() {
    const uint64 index = nextRange.fetch_add(1);
    return index < ranges.size() ? &ranges[index] : nullptr;
}

std::unique_ptr<FunctionData> readCSVBind(ClientContext& context, std::vector<Value>& inputValues,
                                          std::vector<LogicalType>&,
                                          std::unordered_map<std::string, Value>& namedParameters,
                                          std::unordered_map<std::string, uint64>&,
                                          std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                          TableFilterSet&) {
    if (inputValues.empty() || inputValues[0].isNull()) {
        ErrorHandler::errorParsing(csv_messages::NO_PATH);
    }
    auto data = std::make_unique<ReadCSVData>();
    data->files = resolveFiles(context.fileSystem(), inputValues[0].toString(), data->extension);
    ReadCsvParameters parameters = readCsvParameters(namedParameters);
    BufferedCSVReaderOptions& options = parameters.options;
    if (!options.auto_detect && parameters.columnNames.empty()) {
        ErrorHandler::errorParsing(csv_messages::COLUMNS_REQUIRED);
    }
    if (!options.compression.empty() && options.compression != "none" && options.compression != "gzip" &&
        options.compression != "infer") {
        ErrorHandler::errorParsing(csv_messages::ONLY_GZIP);
    }
    options.file_path = data->files[0];
    // Declared columns are kept also when the dialect and header are detected.
    data->initialReader = std::make_unique<BufferedCSVReader>(context, options, parameters.columnTypes,
                                                              std::vector<uint64>{});
    data->csvTypes = data->initialReader->column_types;
    if (parameters.columnNames.empty()) {
        data->csvNames = data->initialReader->column_names;
    } else {
        data->csvNames = parameters.columnNames;
        data->initialReader->column_names = parameters.columnNames;
    }
    checkFilesAgree(context, *data, options, parameters.columnTypes);

    if (names.size() == 1 && names[0] == "*") {
        names = data->csvNames;
    }
    std::unordered_map<std::string, std::string> mapping;
    if (parameters.columnsMapping.empty()) {
        for (const auto& name : names) {
            mapping.emplace(name, name);
        }
    } else {
        mapping = StringUtils::parseColMapping(parameters.columnsMapping, names);
    }
    returnTypes.clear();
    data->columnIds.clear();
    for (const auto& name : names) {
        const std::string& column = mapping.at(name);
        uint64 index = 0;
        while (index < data->csvNames.size() && data->csvNames[index] != column) {
            index++;
        }
        if (index == data->csvNames.size()) {
            ErrorHandler::errorParsing(csv_messages::missingColumn(column, joined(data->csvNames)));
        }
        const PhysicalType type = data->csvTypes[index];
        returnTypes.emplace_back(type, physicalTypeToLogicalType(type));
        data->columnIds.push_back(index);
    }
    return data;
}

std::unique_ptr<FunctionOperatorData> readCSVInit(ClientContext&, FunctionData* bindData) {
    auto& data = static_cast<ReadCSVData&>(*bindData);
    auto state = std::make_unique<ReadCSVOperatorData>();
    const CsvFileRange* range = data.getNextFileToRead();
    if (range == nullptr) {
        state->finished = true;
        return state;
    }
    state->range = *range;
    state->chunk.initialize(data.csvTypes);
    return state;
}

uint64 readCSVMaxThreads(ClientContext& context, FunctionData* bindData) {
    return static_cast<ReadCSVData&>(*bindData).getMaxThread(context.options().threads);
}

void readCSVFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                     DataChunk* input, DataChunk* output) {
    if (input != nullptr) {
        // Run after other atoms, the reader would replace their rows by its own.
        ErrorHandler::errorNotImplemented(csv_messages::NOT_FIRST_IN_BODY);
    }
    auto& data = static_cast<ReadCSVData&>(*bindData);
    auto& state = static_cast<ReadCSVOperatorData&>(*operatorData);
    if (state.finished) {
        return;
    }
    if (state.reader == nullptr) {
        BufferedCSVReaderOptions options = data.initialReader->options;
        options.file_path = data.files[state.range.fileIndex];
        options.auto_detect = false;
        if (state.range.start != 0) {
            options.header = false;
            options.skip_rows = 0;
        }
        state.reader = std::make_unique<BufferedCSVReader>(context, options, data.csvTypes, data.columnIds,
                                                           state.range.start, state.range.end);
        state.reader->column_names = data.csvNames;
    }
    state.reader->parseCSV(state.chunk);
    if (state.chunk.count == 0) {
        state.finished = true;
        state.reader.reset();
        state.chunk.destroy();
        return;
    }
    for (uint64 i = 0; i < data.columnIds.size(); i++) {
        output->columns[i].reference(state.chunk.columns[data.columnIds[i]]);
    }
    output->count = state.chunk.count;
    state.chunk.reset();
}

std::string ReadCsvFunc::getName() { return "&read_csv"; }

std::shared_ptr<Function> ReadCsvFunc::createFunction(const std::vector<LogicalType>&) {
    std::unordered_map<std::string, PhysicalType> parameters;
    for (const char* name : {"sep", "delim", "quote", "escape", "columns", "compression"}) {
        parameters.emplace(name, PhysicalType::STRING);
    }
    for (const char* name : {"header", "auto_detect", "all_varchar"}) {
        parameters.emplace(name, PhysicalType::UTINYINT);
    }
    for (const char* name : {"sample_size", "sample_chunks"}) {
        parameters.emplace(name, PhysicalType::BIGINT);
    }
    return std::make_shared<PredFunction>("&read_csv", std::vector<LogicalType>{LogicalType(LogicalTypeId::STRING)},
                                          readCSVFunction, readCSVBind, readCSVInit, readCSVMaxThreads, nullptr,
                                          nullptr, std::move(parameters));
}

void ReadCsvFunc::registerFunction(FunctionRegister& functions) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<ReadCsvFunc>();
    functions.registerFunctionGen(generator);
}

} // namespace orvane
