#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// The CSV dialect of one "&write_csv" call: each text at most one byte, the first byte of an
// empty one counting as byte 0.
struct CsvDialect {
    std::string delimiter = ",";
    std::string quote = "\"";
    // Empty: an inner quote is doubled, the form every CSV reader takes back.
    std::string escape;
};

// text with insertion placed before each occurrence of needle; an empty needle changes nothing.
std::string addEscapes(std::string_view needle, std::string_view insertion, std::string_view text);

// Appends one non-NULL field, enclosed in quotes when it holds a line end, the quote or the
// delimiter, with inner escapes and quotes escaped.
void writeCSVValue(std::string& buffer, const CsvDialect& dialect, std::string_view field);

// Appends one row and its line feed; a missing field is NULL and writes nothing. A row of one
// empty field is written as two quotes so that it does not read back as a blank line.
void writeCSVRow(std::string& buffer, const CsvDialect& dialect, const std::vector<std::optional<std::string_view>>& fields);

// The non-empty comma-separated items of text, untrimmed.
void splitNameList(const std::string& text, std::vector<std::string>& list);

// One level of a partition directory: name "=" value, each percent-encoded so that no part
// can leave the output directory or be mistaken for the separator between the two. A NULL
// value has a name of its own that no value encodes to.
std::string partitionDirectoryName(const std::string& name, const std::optional<std::string>& value);

} // namespace orvane
