#include "functions/read_csv_parameters.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "functions/csv_messages.hpp"

namespace orvane {

namespace {

const Value* find(const std::unordered_map<std::string, Value>& parameters, const std::string& name) {
    auto found = parameters.find(name);
    return found == parameters.end() ? nullptr : &found->second;
}

std::string textOf(const std::string& name, const Value& value) {
    if (value.isNull() || value.getPhysicalType() != PhysicalType::STRING) {
        ErrorHandler::errorParsing(csv_messages::optionWrongType(name, "a text", value.toString()));
    }
    return value.toString();
}

bool flagOf(const std::string& name, const Value& value) {
    if (!value.isNull() && isIntegerStorage(value.getPhysicalType())) {
        return value.toString() != "0";
    }
    if (!value.isNull() && value.getPhysicalType() == PhysicalType::STRING) {
        const std::string word = StringUtils::lower(value.toString());
        if (word == "true") {
            return true;
        }
        if (word == "false") {
            return false;
        }
    }
    ErrorHandler::errorParsing(csv_messages::optionWrongType(name, "true, false, 1 or 0", value.toString()));
}

uint64 countOf(const std::string& name, const Value& value) {
    if (value.isNull() || !isIntegerStorage(value.getPhysicalType())) {
        ErrorHandler::errorParsing(csv_messages::optionWrongType(name, "a positive integer", value.toString()));
    }
    Value count;
    if (!value.tryCastAs(LogicalType(LogicalTypeId::BIGINT), count) || count.getValueUnsafe<int64>() < 1) {
        ErrorHandler::errorParsing(csv_messages::optionNotPositive(name, value.toString()));
    }
    return static_cast<uint64>(count.getValueUnsafe<int64>());
}

} // namespace

ReadCsvParameters readCsvParameters(const std::unordered_map<std::string, Value>& parameters) {
    ReadCsvParameters result;
    BufferedCSVReaderOptions& options = result.options;
    for (const char* name : {"sep", "delim"}) {
        if (const Value* value = find(parameters, name)) {
            options.delimiter = textOf(name, *value);
            options.has_delimiter = true;
            options.auto_detect = false;
        }
    }
    if (const Value* value = find(parameters, "quote")) {
        options.quote = textOf("quote", *value);
        options.has_quote = true;
    }
    if (const Value* value = find(parameters, "escape")) {
        options.escape = textOf("escape", *value);
        options.has_escape = true;
    }
    if (const Value* value = find(parameters, "header")) {
        options.header = flagOf("header", *value);
        options.has_header = true;
    }
    if (const Value* value = find(parameters, "auto_detect")) {
        options.auto_detect = flagOf("auto_detect", *value);
    }
    if (const Value* value = find(parameters, "all_varchar")) {
        options.all_varchar = flagOf("all_varchar", *value);
    }
    if (const Value* value = find(parameters, "sample_size")) {
        const uint64 size = countOf("sample_size", *value);
        options.sample_chunk_rows = std::min<uint64>(size, STANDARD_VECTOR_SIZE);
        options.sample_chunks = size > STANDARD_VECTOR_SIZE ? size / STANDARD_VECTOR_SIZE : 1;
    }
    if (const Value* value = find(parameters, "sample_chunks")) {
        options.sample_chunks = countOf("sample_chunks", *value);
    }
    if (const Value* value = find(parameters, "compression")) {
        options.compression = textOf("compression", *value);
    }
    if (const Value* value = find(parameters, "columns")) {
        parseCsvColumns(textOf("columns", *value), result.columnNames, result.columnTypes);
    }
    if (const Value* value = find(parameters, "columns_mapping")) {
        result.columnsMapping = textOf("columns_mapping", *value);
    }
    return result;
}

void parseCsvColumns(const std::string& text, std::vector<std::string>& names, std::vector<PhysicalType>& types) {
    names.clear();
    types.clear();
    for (const std::string& item : StringUtils::split(text, ';')) {
        const auto colon = item.find(':');
        if (item.empty() || colon == std::string::npos) {
            continue;
        }
        const std::string name = StringUtils::trim(item.substr(0, colon));
        const std::string typeName = StringUtils::trim(item.substr(colon + 1));
        const PhysicalType type = physicalTypeFromString(typeName);
        if (type == PhysicalType::UNKNOWN) {
            ErrorHandler::errorParsing(csv_messages::unknownColumnType(typeName));
        }
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            ErrorHandler::errorParsing(csv_messages::duplicateColumn(name));
        }
        names.push_back(name);
        types.push_back(type);
    }
}

} // namespace orvane
