#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

// How a CSV file is read: its dialect, header, sampling limits and the path of the file. A
// plain record copied by value into every reader; detection rewrites the reader's own copy.
// The delimiter, quote and escape are used through their first byte; an empty quote or
// escape stands for the zero byte.
struct BufferedCSVReaderOptions {
    std::string file_path;
    std::string compression = "none";
    bool auto_detect = true;
    bool has_delimiter = false;
    std::string delimiter = ",";
    bool has_quote = false;
    std::string quote = "\"";
    bool has_escape = false;
    std::string escape;
    bool has_header = false;
    bool header = false;
    // Physical lines before the first row of the table.
    uint64 skip_rows = 0;
    uint64 column_count = 0;
    // Between 1 and 1024: a sample is parsed into one chunk.
    uint64 sample_chunk_rows = 1024;
    uint64 sample_chunks = 20;
    bool all_varchar = false;
    // A value equal to this text is read as NULL.
    std::string null_text;
};

// What the parser does with a row.
enum class ParserMode : uint8 {
    // Values stored as text and converted to the column types in chunks of 1024 rows.
    PARSE = 0,
    // Values only counted per row, to compare dialects.
    SNIFF_DIALECT = 1,
    // Values stored as text, at most one sample of rows per call.
    SNIFF_TYPES = 2,
    // One row stored as text, never NULL.
    READ_HEADER = 3
};

} // namespace orvane
