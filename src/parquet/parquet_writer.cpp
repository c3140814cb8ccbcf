#include "parquet/parquet_writer.hpp"

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TVirtualTransport.h>

#include <algorithm>
#include <cstring>

#include "core/chunk_collection.hpp"
#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "core/timestamp.hpp"
#include "core/vector_data.hpp"
#include "core/vector_operations.hpp"
#include "engine/storage/buffered_file_writer.hpp"
#include "engine/storage/file_system.hpp"
#include "parquet/page_codec.hpp"
#include "parquet/parquet_messages.hpp"

namespace orvane {

namespace {

using format::ConvertedType;

constexpr int64 JULIAN_DAY_OF_EPOCH = 2440588;

// Hands thrift's output to the file writer.
class SerializerTransport : public apache::thrift::transport::TVirtualTransport<SerializerTransport> {
public:
    explicit SerializerTransport(Serializer& serializer) : serializer(serializer) {}
    bool isOpen() const override { return true; }
    void open() override {}
    void close() override {}
    void write(const uint8_t* buffer, uint32_t length) { serializer.writeData(buffer, length); }

private:
    Serializer& serializer;
};

struct ColumnFormat {
    format::Type::type type;
    bool converted = false;
    ConvertedType::type convertedType = ConvertedType::UTF8;
};

// Decimals keep their exact stored integers: up to 9 digits in INT32, up to 18 in INT64.
constexpr int32 INT32_DECIMAL_DIGITS = 9;

ColumnFormat columnFormat(const LogicalType& type) {
    switch (type.id()) {
    case LogicalTypeId::BOOLEAN: return {format::Type::BOOLEAN};
    case LogicalTypeId::TINYINT:
    case LogicalTypeId::SMALLINT:
    case LogicalTypeId::INTEGER: return {format::Type::INT32};
    case LogicalTypeId::UTINYINT: return {format::Type::INT32, true, ConvertedType::UINT_8};
    case LogicalTypeId::USMALLINT: return {format::Type::INT32, true, ConvertedType::UINT_16};
    case LogicalTypeId::UINTEGER: return {format::Type::INT32, true, ConvertedType::UINT_32};
    case LogicalTypeId::BIGINT: return {format::Type::INT64};
    case LogicalTypeId::UBIGINT: return {format::Type::INT64, true, ConvertedType::UINT_64};
    case LogicalTypeId::FLOAT: return {format::Type::FLOAT};
    case LogicalTypeId::DOUBLE: return {format::Type::DOUBLE};
    case LogicalTypeId::DECIMAL:
        return {type.decimalWidth() <= INT32_DECIMAL_DIGITS ? format::Type::INT32 : format::Type::INT64, true,
                ConvertedType::DECIMAL};
    case LogicalTypeId::STRING: return {format::Type::BYTE_ARRAY, true, ConvertedType::UTF8};
    case LogicalTypeId::DATE: return {format::Type::INT32, true, ConvertedType::DATE};
    case LogicalTypeId::TIMESTAMP: return {format::Type::INT96};
    default: ErrorHandler::errorNotImplemented(parquet_messages::writeTypeNotSupported(type.toString()));
    }
}

template <class T>
void append(std::vector<uint8>& out, T value) {
    const auto* bytes = reinterpret_cast<const uint8*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void appendVarint(std::vector<uint8>& out, uint64 value) {
    do {
        uint8 byte = value & 0x7F;
        value >>= 7;
        out.push_back(value != 0 ? (byte | 0x80) : byte);
    } while (value != 0);
}

// One column's page body under construction: definition bits and PLAIN values.
class PageBuilder {
public:
    PageBuilder(const LogicalType& type, uint64 rows) : type(type), definitions((rows + 7) / 8, 0) {}

    void addRow(const VectorData& column, uint64 row) {
        const uint64 index = column.sel->getIndex(row);
        if (!column.validity->rowIsValid(index)) {
            position_++;
            return;
        }
        definitions[position_ / 8] |= uint8(1) << (position_ % 8);
        position_++;
        addValue(column.data, index);
    }

    // Definition levels as one length-prefixed bit-packed run of width 1, then the values.
    std::vector<uint8> finish() {
        std::vector<uint8> header;
        appendVarint(header, (definitions.size() << 1) | 1);
        std::vector<uint8> body;
        append<uint32>(body, static_cast<uint32>(header.size() + definitions.size()));
        body.insert(body.end(), header.begin(), header.end());
        body.insert(body.end(), definitions.begin(), definitions.end());
        if (booleanBits > 0) {
            values.push_back(booleanByte);
        }
        body.insert(body.end(), values.begin(), values.end());
        return body;
    }

private:
    void addValue(const_data_ptr_t data, uint64 index) {
        switch (type.id()) {
        case LogicalTypeId::BOOLEAN:
            booleanByte |= uint8(data[index] != 0) << booleanBits;
            if (++booleanBits == 8) {
                values.push_back(booleanByte);
                booleanByte = 0;
                booleanBits = 0;
            }
            return;
        case LogicalTypeId::TINYINT: return append<int32>(values, reinterpret_cast<const int8*>(data)[index]);
        case LogicalTypeId::SMALLINT: return append<int32>(values, reinterpret_cast<const int16*>(data)[index]);
        case LogicalTypeId::INTEGER: return append<int32>(values, reinterpret_cast<const int32*>(data)[index]);
        case LogicalTypeId::UTINYINT: return append<uint32>(values, data[index]);
        case LogicalTypeId::USMALLINT: return append<uint32>(values, reinterpret_cast<const uint16*>(data)[index]);
        case LogicalTypeId::UINTEGER: return append<uint32>(values, reinterpret_cast<const uint32*>(data)[index]);
        case LogicalTypeId::BIGINT: return append<int64>(values, reinterpret_cast<const int64*>(data)[index]);
        case LogicalTypeId::UBIGINT: return append<uint64>(values, reinterpret_cast<const uint64*>(data)[index]);
        case LogicalTypeId::FLOAT: return append<float>(values, reinterpret_cast<const float*>(data)[index]);
        case LogicalTypeId::DOUBLE: return append<double>(values, reinterpret_cast<const double*>(data)[index]);
        case LogicalTypeId::DECIMAL: return appendDecimal(data, index);
        case LogicalTypeId::STRING: {
            const OrvaString& text = reinterpret_cast<const OrvaString*>(data)[index];
            append<uint32>(values, text.getSize());
            values.insert(values.end(), text.getData(), text.getData() + text.getSize());
            return;
        }
        case LogicalTypeId::DATE: return append<int32>(values, reinterpret_cast<const int32*>(data)[index]);
        case LogicalTypeId::TIMESTAMP: return appendInt96(reinterpret_cast<const int64*>(data)[index]);
        default: return;
        }
    }

    // The stored integer, widened to the column's physical type.
    void appendDecimal(const_data_ptr_t data, uint64 index) {
        int64 stored = 0;
        switch (type.getPhysicalType()) {
        case PhysicalType::SMALLINT: stored = reinterpret_cast<const int16*>(data)[index]; break;
        case PhysicalType::INTEGER: stored = reinterpret_cast<const int32*>(data)[index]; break;
        default: stored = reinterpret_cast<const int64*>(data)[index]; break;
        }
        if (type.decimalWidth() <= INT32_DECIMAL_DIGITS) {
            append<int32>(values, static_cast<int32>(stored));
        } else {
            append<int64>(values, stored);
        }
    }

    // Nanoseconds within the day, then the Julian day number.
    void appendInt96(int64 timestamp) {
        append<uint64>(values, static_cast<uint64>(Timestamp::getTime(timestamp)) * 1000);
        append<uint32>(values, static_cast<uint32>(int64(Timestamp::getDate(timestamp)) + JULIAN_DAY_OF_EPOCH));
    }

    const LogicalType& type;
    std::vector<uint8> definitions;
    std::vector<uint8> values;
    uint64 position_ = 0;
    uint8 booleanByte = 0;
    uint8 booleanBits = 0;
};

} // namespace

ParquetWriter::ParquetWriter(FileSystem& fs, std::string path, std::vector<LogicalType> types,
                             std::vector<std::string> names, format::CompressionCodec::type codec)
    : file_name(std::move(path)), sql_types(std::move(types)), column_names(std::move(names)), codec(codec) {
    std::vector<format::SchemaElement> schema(sql_types.size() + 1);
    schema[0].__set_name("orvane_schema");
    schema[0].__set_num_children(static_cast<int32>(sql_types.size()));
    for (uint64 i = 0; i < sql_types.size(); i++) {
        const ColumnFormat columnType = columnFormat(sql_types[i]);
        format::SchemaElement& element = schema[i + 1];
        element.__set_type(columnType.type);
        element.__set_repetition_type(format::FieldRepetitionType::OPTIONAL);
        element.__set_name(column_names[i]);
        if (columnType.converted) {
            element.__set_converted_type(columnType.convertedType);
        }
        if (sql_types[i].id() == LogicalTypeId::DECIMAL) {
            element.__set_precision(sql_types[i].decimalWidth());
            element.__set_scale(sql_types[i].decimalScale());
        }
    }
    writer = std::make_unique<BufferedFileWriter>(fs, file_name, FileOpenFlags::WRITE | FileOpenFlags::CREATE_TRUNCATE);
    writer->writeData(reinterpret_cast<const_data_ptr_t>("PAR1"), 4);
    protocol = std::make_shared<apache::thrift::protocol::TCompactProtocolT<SerializerTransport>>(
        std::make_shared<SerializerTransport>(*writer));
    file_meta_data.__set_version(1);
    file_meta_data.__set_num_rows(0);
    file_meta_data.__set_schema(std::move(schema));
    file_meta_data.__set_created_by("Orvane");
}

ParquetWriter::~ParquetWriter() = default;

void ParquetWriter::flush(ChunkCollection& collection) {
    const uint64 rows = collection.getCount();
    std::lock_guard<std::mutex> guard(lock);
    for (uint64 start = 0; start < rows; start += MAX_ROW_GROUP_ROWS) {
        writeRowGroup(collection, start, std::min(MAX_ROW_GROUP_ROWS, rows - start));
    }
}

void ParquetWriter::writeRowGroup(ChunkCollection& collection, uint64 start, uint64 count) {
    format::RowGroup group;
    group.__set_file_offset(static_cast<int64>(writer->getTotalWritten()));
    group.__set_num_rows(static_cast<int64>(count));
    group.columns.resize(sql_types.size());
    int64 uncompressedTotal = 0;
    int64 compressedTotal = 0;
    for (uint64 c = 0; c < sql_types.size(); c++) {
        PageBuilder page(sql_types[c], count);
        // Walk the collection's chunks, which may hold any number of rows, over [start, start + count).
        uint64 chunkStart = 0;
        for (uint64 k = 0; k < collection.chunkCount() && chunkStart < start + count; k++) {
            DataChunk& chunk = collection.getChunk(k);
            const uint64 chunkEnd = chunkStart + chunk.count;
            if (chunkEnd > start) {
                VectorData data;
                chunk.columns[c].orrify(chunk.count, data);
                const uint64 from = std::max(start, chunkStart) - chunkStart;
                const uint64 to = std::min(start + count, chunkEnd) - chunkStart;
                for (uint64 row = from; row < to; row++) {
                    page.addRow(data, row);
                }
            }
            chunkStart = chunkEnd;
        }
        const std::vector<uint8> body = page.finish();
        const std::vector<uint8> compressed = compressPage(codec, body.data(), body.size());
        if (body.size() > INT32_MAX || compressed.size() > INT32_MAX) {
            ErrorHandler::errorNotImplemented(parquet_messages::PAGE_TOO_LARGE);
        }
        format::PageHeader header;
        header.__set_type(format::PageType::DATA_PAGE);
        header.__set_uncompressed_page_size(static_cast<int32>(body.size()));
        header.__set_compressed_page_size(static_cast<int32>(compressed.size()));
        format::DataPageHeader dataHeader;
        dataHeader.__set_num_values(static_cast<int32>(count));
        dataHeader.__set_encoding(format::Encoding::PLAIN);
        dataHeader.__set_definition_level_encoding(format::Encoding::RLE);
        dataHeader.__set_repetition_level_encoding(format::Encoding::BIT_PACKED);
        header.__set_data_page_header(dataHeader);

        const uint64 pageStart = writer->getTotalWritten();
        header.write(protocol.get());
        const uint64 headerSize = writer->getTotalWritten() - pageStart;
        writer->writeData(compressed.data(), compressed.size());

        format::ColumnMetaData meta;
        meta.__set_type(columnFormat(sql_types[c]).type);
        meta.__set_encodings({format::Encoding::PLAIN, format::Encoding::RLE});
        meta.__set_path_in_schema({column_names[c]});
        meta.__set_codec(codec);
        meta.__set_num_values(static_cast<int64>(count));
        meta.__set_total_uncompressed_size(static_cast<int64>(headerSize + body.size()));
        meta.__set_total_compressed_size(static_cast<int64>(headerSize + compressed.size()));
        meta.__set_data_page_offset(static_cast<int64>(pageStart));
        group.columns[c].__set_file_offset(static_cast<int64>(pageStart));
        group.columns[c].__set_meta_data(meta);
        uncompressedTotal += meta.total_uncompressed_size;
        compressedTotal += meta.total_compressed_size;
    }
    group.__set_total_byte_size(uncompressedTotal);
    group.__set_total_compressed_size(compressedTotal);
    file_meta_data.row_groups.push_back(std::move(group));
    file_meta_data.num_rows += static_cast<int64>(count);
}

void ParquetWriter::finalize() {
    const uint64 start = writer->getTotalWritten();
    file_meta_data.write(protocol.get());
    const uint32 footerLength = static_cast<uint32>(writer->getTotalWritten() - start);
    writer->writeData(reinterpret_cast<const_data_ptr_t>(&footerLength), 4);
    writer->writeData(reinterpret_cast<const_data_ptr_t>("PAR1"), 4);
    writer->sync();
    writer.reset();
}

} // namespace orvane
