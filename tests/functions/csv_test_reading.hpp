#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "../engine/scratch_directory.hpp"
#include "core/data_chunk.hpp"
#include "engine/storage/local_file_system.hpp"
#include "functions/csv_buffered_reader.hpp"

namespace orvane::csv_test {

using Rows = std::vector<std::vector<std::string>>;

inline std::string writeFile(const ScratchDirectory& scratch, const std::string& name, const std::string& text) {
    const std::string path = scratch / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Every row of every chunk the reader hands out, values as text and NULL as "NULL".
inline Rows readAll(BufferedCSVReader& reader, std::vector<uint64>* chunkSizes = nullptr) {
    Rows rows;
    while (true) {
        DataChunk chunk;
        chunk.initialize(reader.column_types);
        reader.parseCSV(chunk);
        if (chunkSizes != nullptr) {
            chunkSizes->push_back(chunk.count);
        }
        if (chunk.count == 0) {
            return rows;
        }
        for (uint64 row = 0; row < chunk.count; row++) {
            std::vector<std::string> values;
            for (uint64 col = 0; col < chunk.columnCount(); col++) {
                values.push_back(chunk.getValue(col, row).toString());
            }
            rows.push_back(values);
        }
    }
}

} // namespace orvane::csv_test
