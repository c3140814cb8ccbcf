#pragma once

#include <memory>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "parquet/byte_buffer.hpp"
#include "parquet/parquet_format_types.h"
#include "parquet/rle_bp_decoder.hpp"
#include "parquet/thrift_file_transport.hpp"
#include "planner/filters/table_filter.hpp"

namespace orvane {

class ParquetReader;
class Vector;

// Reads the values of one column, chunk after chunk, into vectors. The base walks the pages:
// headers, decompression, levels and dictionary ids; the typed readers decode values.
class ColumnReader {
public:
    ColumnReader(ParquetReader& reader, LogicalType type, const format::SchemaElement& schema, uint64 fileIdx,
                 uint64 maxDefine, uint64 maxRepeat);
    virtual ~ColumnReader();
    ColumnReader(const ColumnReader&) = delete;
    ColumnReader& operator=(const ColumnReader&) = delete;

    // The reader class for a leaf of the given type.
    static std::unique_ptr<ColumnReader> createReader(ParquetReader& reader, const LogicalType& type,
                                                      const format::SchemaElement& schema, uint64 fileIdx,
                                                      uint64 maxDefine, uint64 maxRepeat);

    // Positions on this column's chunk of a row group.
    virtual void initializeRead(const std::vector<format::ColumnChunk>& columns, ThriftProtocol& protocol);
    // Reads numValues (at most 1024) rows into result; rows whose filter bit is clear are
    // consumed without being written.
    virtual uint64 read(uint64 numValues, FilterMask& filter, uint8* defineOut, uint8* repeatOut, Vector& result);
    virtual void skip(uint64 numValues);
    virtual uint64 getGroupRowsAvailable() const { return groupRowsAvailable; }

    const format::SchemaElement& schema;
    const uint64 fileIdx;
    const uint64 maxDefine;
    const uint64 maxRepeat;
    ParquetReader& reader;
    const LogicalType type;

protected:
    virtual void plain(std::shared_ptr<ByteBuffer> block, const uint8* define, uint64 numValues, FilterMask& filter,
                       uint64 resultOffset, Vector& result);
    // Takes over a dictionary page of numEntries values.
    virtual void dictionary(std::shared_ptr<ResizeableBuffer> block, uint64 numEntries);
    virtual void offsets(const uint32* ids, const uint8* define, uint64 numValues, FilterMask& filter,
                         uint64 resultOffset, Vector& result);
    virtual void dictReference(Vector& result) {}
    virtual void plainReference(std::shared_ptr<ByteBuffer> block, Vector& result) {}
    // Called when a new data page starts, before any of its values is decoded.
    virtual void newDataPage() {}

    bool hasDefines() const { return maxDefine > 0; }
    // The current page holds RLE-encoded booleans, decoded as ids 0 and 1.
    bool rleBooleanPage() const { return rleBooleans; }
    bool rowIsNull(const uint8* define, uint64 row) const { return maxDefine > 0 && define[row] != maxDefine; }

private:
    void prepareRead();
    // Reads a page body of the header's sizes; compressedPart is the trailing part that the
    // codec applies to (all of it, except the levels of a v2 page).
    void preparePage(const format::PageHeader& header, uint64 uncompressedPrefix, bool decompress);
    void prepareDataPage(const format::PageHeader& header);
    std::shared_ptr<ResizeableBuffer> acquireDecompressed(uint64 size);
    std::unique_ptr<RleBpDecoder> levelDecoder(uint64 byteLength, bool lengthPrefixed);
    // The ids of the batch's non-NULL rows, checked against the dictionary's size.
    void readDictionaryIds(uint64 count);

    const format::ColumnChunk* chunk = nullptr;
    ThriftProtocol* protocol = nullptr;
    uint64 pageRowsAvailable = 0;
    uint64 groupRowsAvailable = 0;
    uint64 chunkReadOffset = 0;
    std::shared_ptr<ResizeableBuffer> block;
    ResizeableBuffer compressedBuffer;
    std::vector<std::shared_ptr<ResizeableBuffer>> pageBuffers;
    ResizeableBuffer offsetBuffer;
    std::unique_ptr<RleBpDecoder> dictDecoder;
    std::unique_ptr<RleBpDecoder> definedDecoder;
    std::unique_ptr<RleBpDecoder> repeatedDecoder;
    // Entries of the current dictionary; absent before the chunk's dictionary page.
    bool haveDictionary = false;
    bool rleBooleans = false;
    uint64 dictionaryEntries = 0;
    FilterMask noneFilter;
    std::vector<uint8> defineBuffer;
    std::vector<uint8> repeatBuffer;
};

} // namespace orvane
