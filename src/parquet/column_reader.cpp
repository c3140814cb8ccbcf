#include "parquet/column_reader.hpp"
#include "parquet/thrift_enum.hpp"

#include <algorithm>
#include <cstring>

#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "parquet/page_codec.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"
#include "parquet/parquet_reader.hpp"

namespace orvane {

namespace {

// Page bodies beyond this size are taken for corrupt headers rather than allocated.
constexpr uint64 MAX_PAGE_SIZE = uint64(1) << 30;

uint8 bitWidthFor(uint64 maxLevel) {
    uint8 width = 0;
    while (maxLevel > 0) {
        width++;
        maxLevel >>= 1;
    }
    return width;
}

bool isDictionaryEncoding(int32 encoding) {
    return encoding == format::Encoding::PLAIN_DICTIONARY || encoding == format::Encoding::RLE_DICTIONARY;
}

} // namespace

ColumnReader::ColumnReader(ParquetReader& reader, LogicalType type, const format::SchemaElement& schema, uint64 fileIdx,
                           uint64 maxDefine, uint64 maxRepeat)
    : schema(schema), fileIdx(fileIdx), maxDefine(maxDefine), maxRepeat(maxRepeat), reader(reader),
      type(std::move(type)), defineBuffer(STANDARD_VECTOR_SIZE), repeatBuffer(STANDARD_VECTOR_SIZE) {}

ColumnReader::~ColumnReader() = default;

void ColumnReader::initializeRead(const std::vector<format::ColumnChunk>& columns, ThriftProtocol& newProtocol) {
    chunk = &columns[fileIdx];
    protocol = &newProtocol;
    if (chunk->__isset.file_path) {
        parquetUnsupported(parquet_messages::NO_REFERENCES);
    }
    if (!chunk->__isset.meta_data) {
        parquetCorrupt("column chunk without metadata");
    }
    const format::ColumnMetaData& meta = chunk->meta_data;
    int64 offset = meta.data_page_offset;
    if (meta.__isset.dictionary_page_offset && meta.dictionary_page_offset >= 4) {
        offset = meta.dictionary_page_offset;
    }
    if (offset < 0 || static_cast<uint64>(offset) >= transportOf(newProtocol).getFileSize() || meta.num_values < 0) {
        parquetCorrupt(parquet_messages::BAD_CHUNK_OFFSET);
    }
    chunkReadOffset = static_cast<uint64>(offset);
    groupRowsAvailable = static_cast<uint64>(meta.num_values);
    pageRowsAvailable = 0;
    haveDictionary = false;
    dictionaryEntries = 0;
    dictDecoder.reset();
    definedDecoder.reset();
    repeatedDecoder.reset();
}

std::shared_ptr<ResizeableBuffer> ColumnReader::acquireDecompressed(uint64 size) {
    // A buffer still held by a vector (strings point into it) is never overwritten.
    for (auto& buffer : pageBuffers) {
        if (buffer.use_count() == 1) {
            buffer->resize(size);
            return buffer;
        }
    }
    auto buffer = std::make_shared<ResizeableBuffer>();
    buffer->resize(size);
    pageBuffers.push_back(buffer);
    return buffer;
}

void ColumnReader::preparePage(const format::PageHeader& header, uint64 uncompressedPrefix, bool decompress) {
    if (header.compressed_page_size < 0 || header.uncompressed_page_size < 0 ||
        static_cast<uint64>(header.uncompressed_page_size) > MAX_PAGE_SIZE ||
        static_cast<uint64>(header.compressed_page_size) < uncompressedPrefix ||
        static_cast<uint64>(header.uncompressed_page_size) < uncompressedPrefix) {
        parquetCorrupt(parquet_messages::BAD_PAGE_SIZE);
    }
    const uint64 compressedSize = static_cast<uint64>(header.compressed_page_size);
    const uint64 uncompressedSize = static_cast<uint64>(header.uncompressed_page_size);
    ThriftFileTransport& transport = transportOf(*protocol);
    if (compressedSize > transport.getFileSize() - std::min(transport.getLocation(), transport.getFileSize())) {
        parquetCorrupt(parquet_messages::BAD_PAGE_SIZE);
    }
    const bool dictionaryPage = rawEnum(header.type) == format::PageType::DICTIONARY_PAGE;
    // A dictionary outlives its page's turn in the pool, so it gets a buffer of its own.
    std::shared_ptr<ResizeableBuffer> target =
        dictionaryPage ? std::make_shared<ResizeableBuffer>() : acquireDecompressed(0);
    if (rawEnum(chunk->meta_data.codec) == format::CompressionCodec::UNCOMPRESSED || !decompress) {
        if (compressedSize != uncompressedSize) {
            parquetCorrupt(parquet_messages::BAD_PAGE_SIZE);
        }
        target->resize(compressedSize + 1);
        target->len = compressedSize;
        transport.read(target->ptr, static_cast<uint32_t>(compressedSize));
    } else {
        compressedBuffer.resize(compressedSize + 1);
        compressedBuffer.len = compressedSize;
        transport.read(compressedBuffer.ptr, static_cast<uint32_t>(compressedSize));
        target->resize(uncompressedSize + 1);
        target->len = uncompressedSize;
        std::memcpy(target->ptr, compressedBuffer.ptr, uncompressedPrefix);
        decompressPage(rawEnum(chunk->meta_data.codec), compressedBuffer.ptr + uncompressedPrefix,
                       compressedSize - uncompressedPrefix, target->ptr + uncompressedPrefix,
                       uncompressedSize - uncompressedPrefix);
    }
    block = std::move(target);
}

void ColumnReader::prepareRead() {
    dictDecoder.reset();
    definedDecoder.reset();
    repeatedDecoder.reset();
    rleBooleans = false;
    block.reset();
    ThriftFileTransport& transport = transportOf(*protocol);
    transport.setLocation(chunkReadOffset);
    format::PageHeader header;
    header.read(protocol);
    switch (rawEnum(header.type)) {
    case format::PageType::DATA_PAGE_V2: {
        if (!header.__isset.data_page_header_v2) {
            parquetCorrupt(parquet_messages::MISSING_DATA_PAGE_HEADER_V2);
        }
        const auto& v2 = header.data_page_header_v2;
        if (v2.definition_levels_byte_length < 0 || v2.repetition_levels_byte_length < 0) {
            parquetCorrupt(parquet_messages::BAD_PAGE_SIZE);
        }
        // The levels are never compressed; only the values are, when the page says so.
        const uint64 levels =
            uint64(uint32(v2.definition_levels_byte_length)) + uint64(uint32(v2.repetition_levels_byte_length));
        preparePage(header, levels, !v2.__isset.is_compressed || v2.is_compressed);
        prepareDataPage(header);
        break;
    }
    case format::PageType::DATA_PAGE:
        if (!header.__isset.data_page_header) {
            parquetCorrupt(parquet_messages::MISSING_DATA_PAGE_HEADER);
        }
        preparePage(header, 0, true);
        prepareDataPage(header);
        break;
    case format::PageType::DICTIONARY_PAGE: {
        if (!header.__isset.dictionary_page_header) {
            parquetCorrupt(parquet_messages::MISSING_DICTIONARY_PAGE_HEADER);
        }
        preparePage(header, 0, true);
        const int32 entries = header.dictionary_page_header.num_values;
        if (entries < 0) {
            parquetCorrupt(parquet_messages::BAD_VALUE_COUNT);
        }
        dictionary(std::static_pointer_cast<ResizeableBuffer>(block), static_cast<uint64>(entries));
        haveDictionary = true;
        dictionaryEntries = static_cast<uint64>(entries);
        break;
    }
    default:
        // Index pages and pages of kinds added later carry nothing this reader needs.
        if (header.compressed_page_size < 0) {
            parquetCorrupt(parquet_messages::BAD_PAGE_SIZE);
        }
        transport.setLocation(transport.getLocation() + static_cast<uint64>(header.compressed_page_size));
        break;
    }
    chunkReadOffset = transport.getLocation();
}

std::unique_ptr<RleBpDecoder> ColumnReader::levelDecoder(uint64 byteLength, bool lengthPrefixed) {
    if (lengthPrefixed) {
        byteLength = block->read<uint32>();
    }
    block->available(byteLength);
    auto decoder = std::make_unique<RleBpDecoder>(block->ptr, byteLength, bitWidthFor(maxDefine));
    block->inc(byteLength);
    return decoder;
}

void ColumnReader::prepareDataPage(const format::PageHeader& header) {
    const bool v2 = rawEnum(header.type) == format::PageType::DATA_PAGE_V2;
    const int32 values = v2 ? header.data_page_header_v2.num_values : header.data_page_header.num_values;
    if (values < 0 || static_cast<uint64>(values) > groupRowsAvailable) {
        parquetCorrupt(parquet_messages::BAD_VALUE_COUNT);
    }
    pageRowsAvailable = static_cast<uint64>(values);
    newDataPage();
    if (v2) {
        const auto& v2Header = header.data_page_header_v2;
        // Repetition levels come first; flat columns have none.
        block->inc(static_cast<uint64>(v2Header.repetition_levels_byte_length));
        if (hasDefines()) {
            definedDecoder = levelDecoder(static_cast<uint64>(v2Header.definition_levels_byte_length), false);
        } else {
            block->inc(static_cast<uint64>(v2Header.definition_levels_byte_length));
        }
    } else if (hasDefines()) {
        if (rawEnum(header.data_page_header.definition_level_encoding) != format::Encoding::RLE) {
            parquetUnsupported(parquet_messages::UNSUPPORTED_LEVEL_ENCODING);
        }
        definedDecoder = levelDecoder(0, true);
    }
    const int32 encoding =
        v2 ? rawEnum(header.data_page_header_v2.encoding) : rawEnum(header.data_page_header.encoding);
    if (encoding == format::Encoding::RLE && type.id() == LogicalTypeId::BOOLEAN) {
        const uint64 length = block->read<uint32>();
        block->available(length);
        dictDecoder = std::make_unique<RleBpDecoder>(block->ptr, length, 1);
        block->inc(length);
        rleBooleans = true;
    } else if (isDictionaryEncoding(encoding)) {
        const uint8 width = block->read<uint8>();
        if (width > 32) {
            parquetCorrupt(parquet_messages::BIT_WIDTH_TOO_LARGE);
        }
        dictDecoder = std::make_unique<RleBpDecoder>(block->ptr, block->len, width);
        block->inc(block->len);
    } else if (encoding != format::Encoding::PLAIN) {
        parquetUnsupported(parquet_messages::UNSUPPORTED_PAGE_TYPE);
    }
}

void ColumnReader::readDictionaryIds(uint64 count) {
    if (!haveDictionary && !rleBooleans) {
        parquetCorrupt(parquet_messages::NO_DICTIONARY);
    }
    offsetBuffer.resize(count * sizeof(uint32));
    auto* ids = reinterpret_cast<uint32*>(offsetBuffer.ptr);
    dictDecoder->readBatch(ids, count);
    // Width-1 boolean values are 0 or 1 by construction.
    for (uint64 i = 0; i < count && !rleBooleans; i++) {
        if (ids[i] >= dictionaryEntries) {
            parquetCorrupt(parquet_messages::DICTIONARY_ID_OUT_OF_RANGE);
        }
    }
}

uint64 ColumnReader::read(uint64 numValues, FilterMask& filter, uint8* defineOut, uint8* repeatOut, Vector& result) {
    if (numValues > groupRowsAvailable) {
        parquetCorrupt("column chunk holds fewer values than its row group has rows");
    }
    result.validity().setAllValid();
    uint64 offset = 0;
    while (offset < numValues) {
        while (pageRowsAvailable == 0) {
            prepareRead();
        }
        const uint64 n = std::min(numValues - offset, pageRowsAvailable);
        if (hasDefines()) {
            definedDecoder->readBatch(defineOut + offset, n);
        }
        if (dictDecoder != nullptr) {
            uint64 nulls = 0;
            for (uint64 i = 0; i < n; i++) {
                nulls += rowIsNull(defineOut, offset + i) ? 1 : 0;
            }
            readDictionaryIds(n - nulls);
            dictReference(result);
            offsets(reinterpret_cast<const uint32*>(offsetBuffer.ptr), defineOut, n, filter, offset, result);
        } else {
            plainReference(block, result);
            plain(block, defineOut, n, filter, offset, result);
        }
        pageRowsAvailable -= n;
        offset += n;
    }
    groupRowsAvailable -= numValues;
    return numValues;
}

void ColumnReader::skip(uint64 numValues) {
    std::fill(defineBuffer.begin(), defineBuffer.end(), 0);
    std::fill(repeatBuffer.begin(), repeatBuffer.end(), 0);
    const PhysicalType storage = type.getPhysicalType();
    Vector scratch(LogicalType(storage, physicalTypeToLogicalType(storage)));
    if (read(numValues, noneFilter, defineBuffer.data(), repeatBuffer.data(), scratch) < numValues) {
        ErrorHandler::errorGeneric(parquet_messages::SKIP_MISMATCH);
    }
}

void ColumnReader::plain(std::shared_ptr<ByteBuffer>, const uint8*, uint64, FilterMask&, uint64, Vector&) {
    ErrorHandler::errorNotImplemented("Parquet reader error: Plain");
}

void ColumnReader::dictionary(std::shared_ptr<ResizeableBuffer>, uint64) {
    ErrorHandler::errorNotImplemented("Parquet reader error: Dictionary");
}

void ColumnReader::offsets(const uint32*, const uint8*, uint64, FilterMask&, uint64, Vector&) {
    ErrorHandler::errorNotImplemented("Parquet reader error: Offsets");
}

} // namespace orvane
