#include "parquet/parquet_reader.hpp"
#include "parquet/thrift_enum.hpp"

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/storage/file_handle.hpp"
#include "engine/storage/file_system.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"

namespace orvane {

using format::ConvertedType;
using format::FieldRepetitionType;

StructColumnReader::StructColumnReader(ParquetReader& reader, const format::SchemaElement& schema, uint64 fileIdx,
                                       uint64 maxDefine, uint64 maxRepeat,
                                       std::vector<std::unique_ptr<ColumnReader>> children,
                                       std::vector<std::pair<std::string, LogicalType>> childTypes)
    : ColumnReader(reader, LogicalType(LogicalTypeId::STRUCT), schema, fileIdx, maxDefine, maxRepeat),
      child_readers(std::move(children)), child_types(std::move(childTypes)) {}

void StructColumnReader::initializeRead(const std::vector<format::ColumnChunk>& columns, ThriftProtocol& protocol) {
    for (auto& child : child_readers) {
        child->initializeRead(columns, protocol);
    }
}

uint64 StructColumnReader::getGroupRowsAvailable() const { return child_readers[0]->getGroupRowsAvailable(); }

ParquetReader::ParquetReader(ClientContext& context, std::string path, ParquetOptions options)
    : ParquetReader(context, std::move(path), {}, options, "") {}

ParquetReader::ParquetReader(ClientContext& context, std::string path, const std::vector<PhysicalType>& expectedTypes,
                             ParquetOptions options, const std::string& initialFileName)
    : context(context), file_name(std::move(path)), parquet_options(options) {
    metadata = loadMetadata(*openHandle());
    initializeSchema(expectedTypes, initialFileName);
}

ParquetReader::~ParquetReader() = default;

std::unique_ptr<FileHandle> ParquetReader::openHandle() const {
    return context.fileSystem().openFile(file_name, FileOpenFlags::READ, FileLockType::NO_LOCK,
                                        FileCompressionType::UNCOMPRESSED);
}

void ParquetReader::raiseFileError(const std::string& message) const {
    ErrorHandler::errorParsing(parquet_messages::fileError(file_name, message));
}

const format::RowGroup& ParquetReader::getGroup(const ParquetReaderScanState& state) const {
    return getFileMetadata().row_groups[state.group_idx_list[static_cast<uint64>(state.current_group)]];
}

std::string ParquetReader::getAvailableColumns() const {
    std::string text;
    for (const auto& [name, index] : name_map) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

LogicalType ParquetReader::deriveLogicalType(const format::SchemaElement& element, const std::string& fileName) {
    const bool converted = element.__isset.converted_type;
    const int32 annotation = rawEnum(element.converted_type);
    auto refuse = [&](const char* message) -> LogicalType {
        ErrorHandler::errorParsing(parquet_messages::fileError(fileName, message));
    };
    auto decimal = [&](int32 width) {
        return LogicalType::createDecimal(width, element.__isset.scale ? element.scale : 0);
    };
    switch (rawEnum(element.type)) {
    case format::Type::BOOLEAN: return LogicalType(LogicalTypeId::BOOLEAN);
    case format::Type::INT32:
        if (converted) {
            switch (annotation) {
            case ConvertedType::DECIMAL: return decimal(9);
            case ConvertedType::DATE: return LogicalType::createDate();
            case ConvertedType::UINT_8: return LogicalType(LogicalTypeId::UTINYINT);
            case ConvertedType::UINT_16: return LogicalType(LogicalTypeId::USMALLINT);
            case ConvertedType::UINT_32: return LogicalType(LogicalTypeId::UINTEGER);
            default: break;
            }
        }
        return LogicalType(LogicalTypeId::INTEGER);
    case format::Type::INT64:
        if (converted) {
            switch (annotation) {
            case ConvertedType::DECIMAL: return decimal(18);
            case ConvertedType::TIMESTAMP_MILLIS:
            case ConvertedType::TIMESTAMP_MICROS: return LogicalType::createTimestamp();
            case ConvertedType::UINT_64: return LogicalType(LogicalTypeId::UBIGINT);
            default: break;
            }
        }
        return LogicalType(LogicalTypeId::BIGINT);
    case format::Type::INT96: return LogicalType::createTimestamp();
    case format::Type::FLOAT: return LogicalType(LogicalTypeId::FLOAT);
    case format::Type::DOUBLE: return LogicalType(LogicalTypeId::DOUBLE);
    case format::Type::BYTE_ARRAY:
        if (converted && annotation == ConvertedType::DECIMAL) {
            return refuse(parquet_messages::DECIMAL_NEEDS_SCALE);
        }
        return LogicalType(LogicalTypeId::STRING);
    case format::Type::FIXED_LEN_BYTE_ARRAY:
        if (!element.__isset.type_length || element.type_length <= 0) {
            return refuse(parquet_messages::ARRAY_NOT_SUPPORTED);
        }
        if (converted && annotation == ConvertedType::DECIMAL) {
            if (!element.__isset.scale || !element.__isset.precision) {
                return refuse(parquet_messages::DECIMAL_NEEDS_SCALE);
            }
            return LogicalType::createDecimal(element.precision, element.scale);
        }
        return LogicalType(LogicalTypeId::STRING);
    default: return LogicalType(LogicalTypeId::UNKNOWN);
    }
}

std::unique_ptr<ColumnReader> ParquetReader::createReaderRecursive(uint64 depth, uint64 maxDefine, uint64 maxRepeat,
                                                                   uint64& nextSchemaIdx, uint64& nextFileIdx) {
    const auto& schema = getFileMetadata().schema;
    if (nextSchemaIdx >= schema.size()) {
        raiseFileError("schema ends inside a group");
    }
    const format::SchemaElement& element = schema[nextSchemaIdx];
    const bool repeated = element.__isset.repetition_type && rawEnum(element.repetition_type) == FieldRepetitionType::REPEATED;
    if (element.__isset.repetition_type && rawEnum(element.repetition_type) != FieldRepetitionType::REQUIRED) {
        maxDefine++;
    }
    // Repeated values would each be taken as a row of their own: lists are refused instead.
    if (repeated) {
        raiseFileError(parquet_messages::LIST_NOT_SUPPORTED);
    }
    if (element.__isset.type) {
        const LogicalType type = deriveLogicalType(element, file_name);
        return ColumnReader::createReader(*this, type, element, nextFileIdx++, maxDefine, maxRepeat);
    }
    if (depth > 0) {
        raiseFileError(parquet_messages::STRUCT_NOT_SUPPORTED);
    }
    if (!element.__isset.num_children || element.num_children <= 0) {
        raiseFileError(parquet_messages::NO_CHILDREN);
    }
    const uint64 groupIdx = nextSchemaIdx;
    std::vector<std::unique_ptr<ColumnReader>> children;
    std::vector<std::pair<std::string, LogicalType>> childTypes;
    for (int32 i = 0; i < element.num_children; i++) {
        nextSchemaIdx++;
        const std::string& childName = nextSchemaIdx < schema.size() ? schema[nextSchemaIdx].name : "";
        auto child = createReaderRecursive(depth + 1, maxDefine, maxRepeat, nextSchemaIdx, nextFileIdx);
        childTypes.emplace_back(childName, child->type);
        children.push_back(std::move(child));
    }
    return std::make_unique<StructColumnReader>(*this, element, groupIdx, maxDefine, maxRepeat, std::move(children),
                                                std::move(childTypes));
}

std::unique_ptr<StructColumnReader> ParquetReader::createReader() {
    uint64 nextSchemaIdx = 0;
    uint64 nextFileIdx = 0;
    auto root = createReaderRecursive(0, 0, 0, nextSchemaIdx, nextFileIdx);
    auto* structReader = dynamic_cast<StructColumnReader*>(root.get());
    if (structReader == nullptr) {
        raiseFileError(parquet_messages::NO_COLUMNS);
    }
    root.release();
    return std::unique_ptr<StructColumnReader>(structReader);
}

void ParquetReader::initializeSchema(const std::vector<PhysicalType>& expectedTypes,
                                     const std::string& initialFileName) {
    const format::FileMetaData& footer = getFileMetadata();
    if (footer.__isset.encryption_algorithm) {
        raiseFileError(parquet_messages::ENCRYPTED);
    }
    if (footer.schema.size() < 2) {
        raiseFileError(parquet_messages::NO_COLUMNS);
    }
    auto root = createReader();
    const uint64 columns = root->child_types.size();
    // Every row group must describe each column, or a scan would index past its chunks.
    for (const auto& group : footer.row_groups) {
        if (group.columns.size() < columns) {
            ErrorHandler::errorGeneric(parquet_messages::corruptFile(file_name, parquet_messages::ROW_GROUP_COLUMNS));
        }
    }
    if (!expectedTypes.empty() && expectedTypes.size() != columns) {
        raiseFileError("column count mismatch");
    }
    for (uint64 i = 0; i < columns; i++) {
        const auto& [name, type] = root->child_types[i];
        if (!expectedTypes.empty() && expectedTypes[i] != type.getPhysicalType()) {
            const std::string actual = physicalTypeToString(type.getPhysicalType());
            const std::string expected = physicalTypeToString(expectedTypes[i]);
            if (!initialFileName.empty()) {
                raiseFileError("schema mismatch in Parquet glob: column \"" + std::to_string(i) +
                               "\" in parquet file is of type " + actual + ", but in the original file \"" +
                               initialFileName + "\" this column is of type \"" + expected + "\"");
            }
            raiseFileError("column \"" + std::to_string(i) + "\" in parquet file is of type " + actual +
                           ", could not auto cast to expected type " + expected + " for this column");
        }
        names.push_back(name);
        name_map[StringUtils::normalizeColumnName(name)] = i;
        return_types.push_back(type);
    }
}

} // namespace orvane
