#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "parquet/parquet_format_types.h"

namespace apache::thrift::protocol {
class TProtocol;
}

namespace orvane {

class BufferedFileWriter;
class ChunkCollection;
class FileSystem;

// Writes one flat Parquet file front to back: the magic at construction, row groups of at most
// MAX_ROW_GROUP_ROWS rows per flush, the footer at finalize. Every column is OPTIONAL, stored
// as one PLAIN data page per column chunk with its definition levels.
class ParquetWriter {
public:
    static constexpr uint64 MAX_ROW_GROUP_ROWS = uint64(1) << 20;

    ParquetWriter(FileSystem& fs, std::string path, std::vector<LogicalType> types, std::vector<std::string> names,
                  format::CompressionCodec::type codec);
    ~ParquetWriter();

    // Appends the rows as row groups; thread-safe, each row group is written whole.
    void flush(ChunkCollection& collection);
    // Writes the footer and closes the file.
    void finalize();

    const std::string file_name;

private:
    void writeRowGroup(ChunkCollection& collection, uint64 start, uint64 count);

    std::vector<LogicalType> sql_types;
    std::vector<std::string> column_names;
    format::CompressionCodec::type codec;
    std::unique_ptr<BufferedFileWriter> writer;
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol;
    format::FileMetaData file_meta_data;
    std::mutex lock;
};

} // namespace orvane
