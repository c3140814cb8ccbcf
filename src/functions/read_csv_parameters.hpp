#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/types.hpp"
#include "core/value.hpp"
#include "functions/csv_reader_options.hpp"

namespace orvane {

// What the named parameters of one "&read_csv" call ask for.
struct ReadCsvParameters {
    BufferedCSVReaderOptions options;
    // From "columns": the n-th declared column is the n-th column of the file.
    std::vector<std::string> columnNames;
    std::vector<PhysicalType> columnTypes;
    std::string columnsMapping;
};

// Reads every known parameter by the type of its value: texts from STRING values, flags from
// integers or the words true and false, counts from positive integers; a value of another
// kind is refused with a message naming the parameter. Unknown names are ignored. An explicit
// "auto_detect" prevails over the one a delimiter implies, and "sample_chunks" over the count
// "sample_size" implies.
ReadCsvParameters readCsvParameters(const std::unordered_map<std::string, Value>& parameters);

// Column names and types from 'name: TYPE; name: TYPE'. Items without ':' are skipped; an
// unknown type name and a name declared twice are refused.
void parseCsvColumns(const std::string& text, std::vector<std::string>& names, std::vector<PhysicalType>& types);

} // namespace orvane
