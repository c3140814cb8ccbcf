#pragma once

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/chunk_collection.hpp"
#include "core/data_chunk.hpp"
#include "core/value.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/schema.hpp"
#include "parquet/parquet_reader.hpp"
#include "parquet/parquet_writer.hpp"

namespace orvane::parquet_test {

inline std::unique_ptr<ClientContext> makeContext() {
    return std::make_unique<ClientContext>(std::make_unique<Schema>("default"));
}

inline std::vector<uint8> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<uint8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Rows given as values per column (a null Value is a NULL).
using Rows = std::vector<std::vector<Value>>;

// Writes one row group per entry of groups through the engine's writer.
inline void writeFile(ClientContext& context, const std::string& path, const std::vector<LogicalType>& types,
                      const std::vector<Rows>& groups,
                      format::CompressionCodec::type codec = format::CompressionCodec::UNCOMPRESSED) {
    std::vector<std::string> names;
    for (uint64 i = 0; i < types.size(); i++) {
        names.push_back("c" + std::to_string(i));
    }
    ParquetWriter writer(context.fileSystem(), path, types, names, codec);
    for (const Rows& rows : groups) {
        ChunkCollection collection;
        DataChunk chunk;
        chunk.initialize(types);
        for (const auto& row : rows) {
            if (chunk.count == STANDARD_VECTOR_SIZE) {
                collection.append(chunk);
                chunk.reset();
            }
            for (uint64 c = 0; c < types.size(); c++) {
                chunk.setValue(c, chunk.count, row[c]);
            }
            chunk.count++;
        }
        if (chunk.count > 0) {
            collection.append(chunk);
        }
        writer.flush(collection);
    }
    writer.finalize();
}

// Every row of the file's columns, as text, with filters applied.
inline std::vector<std::string> scanAll(ParquetReader& reader, const TableFilterSet* filters = nullptr,
                                        uint64* skippedGroups = nullptr) {
    std::vector<uint64> columns;
    for (uint64 i = 0; i < reader.return_types.size(); i++) {
        columns.push_back(i);
    }
    std::vector<uint64> groups;
    for (uint64 g = 0; g < reader.numRowGroups(); g++) {
        groups.push_back(g);
    }
    ParquetReaderScanState state;
    reader.initializeScan(state, columns, groups, filters);
    DataChunk chunk;
    chunk.initialize(reader.return_types);
    std::vector<std::string> rows;
    for (;;) {
        reader.scan(state, chunk);
        if (chunk.count == 0) {
            break;
        }
        for (uint64 r = 0; r < chunk.count; r++) {
            std::string text;
            for (uint64 c = 0; c < chunk.columns.size(); c++) {
                text += (c ? "|" : "") + chunk.getValue(c, r).toString();
            }
            rows.push_back(text);
        }
        chunk.reset();
    }
    if (skippedGroups != nullptr) {
        *skippedGroups = state.skipped_groups;
    }
    return rows;
}

// Rewrites the footer of a Parquet file after changing it.
inline void rewriteFooter(const std::string& path, const std::function<void(format::FileMetaData&)>& change) {
    using namespace apache::thrift;
    std::vector<uint8> bytes = readBytes(path);
    uint32 length;
    std::memcpy(&length, bytes.data() + bytes.size() - 8, 4);
    const uint64 start = bytes.size() - 8 - length;
    auto input = std::make_shared<transport::TMemoryBuffer>(bytes.data() + start, length);
    protocol::TCompactProtocol reading(input);
    format::FileMetaData footer;
    footer.read(&reading);
    change(footer);
    auto output = std::make_shared<transport::TMemoryBuffer>();
    protocol::TCompactProtocol writing(output);
    footer.write(&writing);
    std::string serialized = output->getBufferAsString();
    bytes.resize(start);
    bytes.insert(bytes.end(), serialized.begin(), serialized.end());
    const uint32 newLength = static_cast<uint32>(serialized.size());
    bytes.insert(bytes.end(), reinterpret_cast<const uint8*>(&newLength), reinterpret_cast<const uint8*>(&newLength) + 4);
    bytes.insert(bytes.end(), {'P', 'A', 'R', '1'});
    writeBytes(path, bytes);
}

} // namespace orvane::parquet_test
