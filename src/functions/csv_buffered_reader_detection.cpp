#include <unordered_map>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "core/value.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "functions/csv_buffered_reader.hpp"
#include "functions/csv_messages.hpp"

// Detection of the dialect, the header, the column names and the column types from samples.

namespace orvane {

namespace {

struct QuotingRule {
    std::vector<std::string> quotes;
    std::vector<std::string> escapes;
};

// Tried from the last entry to the first: BIGINT, then DOUBLE, then STRING, which stays.
const std::vector<PhysicalType>& typeCandidates() {
    static const std::vector<PhysicalType> candidates = {PhysicalType::STRING, PhysicalType::DOUBLE,
                                                         PhysicalType::BIGINT};
    return candidates;
}

LogicalType logicalTypeOf(PhysicalType type) { return LogicalType(type, physicalTypeToLogicalType(type)); }

bool tryCastValue(const Value& value, PhysicalType type) {
    Value result;
    return value.tryCastAs(logicalTypeOf(type), result);
}

bool tryCastVector(Vector& vector, uint64 count, PhysicalType type) {
    if (vector.getType().getPhysicalType() == type) {
        return true;
    }
    Vector result(logicalTypeOf(type));
    return VectorOperations::tryCast(vector, result, count);
}

std::string numberedName(const std::string& name, uint64 n) { return name + std::to_string(n); }

std::vector<QuotingRule> quotingRules(const BufferedCSVReaderOptions& options) {
    std::vector<QuotingRule> rules = {{{"\""}, {""}}, {{"\"", "'"}, {"\\"}}, {{""}, {""}}};
    if (options.has_quote) {
        for (auto& rule : rules) {
            rule.quotes = {options.quote};
        }
    }
    if (options.has_escape) {
        QuotingRule only = rules[options.escape.empty() ? 0 : 1];
        only.escapes = {options.escape};
        return {only};
    }
    return rules;
}

} // namespace

std::vector<PhysicalType> BufferedCSVReader::sniffCSV(const std::vector<PhysicalType>& requestedTypes) {
    const BufferedCSVReaderOptions initial = options;
    std::vector<BufferedCSVReaderOptions> candidates;
    uint64 bestColumnCount = 0;
    detectDialect(requestedTypes, initial, candidates, bestColumnCount);
    if (candidates.empty()) {
        ErrorHandler::errorNotImplemented(csv_messages::dialectNotDetected(initial.file_path));
    }
    TypeLists bestTypes;
    std::unique_ptr<DataChunk> bestHeader;
    detectCandidateTypes(candidates, bestColumnCount, bestTypes, bestHeader);
    detectHeader(bestTypes, bestHeader.get());
    return refineTypeDetection(requestedTypes, bestTypes);
}

void BufferedCSVReader::detectDialect(const std::vector<PhysicalType>& requestedTypes,
                                      const BufferedCSVReaderOptions& initial,
                                      std::vector<BufferedCSVReaderOptions>& candidates, uint64& bestColumnCount) {
    const std::vector<std::string> delimiters =
        initial.has_delimiter ? std::vector<std::string>{initial.delimiter}
                              : std::vector<std::string>{",", "|", ";", "\t"};
    uint64 bestConsistentRows = 0;
    // A quote opened at the start of a value and never closed up to the end of the file: the
    // first such failure, with the delimiter under which it was met.
    std::string unclosedQuote;
    std::string unclosedDelimiter;
    std::string unclosedQuoteChar;
    for (const QuotingRule& rule : quotingRules(initial)) {
        for (const std::string& quote : rule.quotes) {
            for (const std::string& delimiter : delimiters) {
                for (const std::string& escape : rule.escapes) {
                    BufferedCSVReaderOptions candidate = initial;
                    candidate.delimiter = delimiter;
                    candidate.quote = quote;
                    candidate.escape = escape;
                    options = candidate;
                    checkDialectLengths();
                    jumpToBeginning(initial.skip_rows, false);
                    value_counts.clear();
                    std::string error;
                    DataChunk scratch;
                    if (!tryParseCSV(ParserMode::SNIFF_DIALECT, scratch, error)) {
                        if (unclosedQuote.empty() &&
                            error == csv_messages::unterminatedQuotes(options.file_path, lineNumberText())) {
                            unclosedQuote = error;
                            unclosedDelimiter = delimiter;
                            unclosedQuoteChar = quote;
                        }
                        continue;
                    }
                    // The final run of rows with equal value counts decides the shape.
                    uint64 columns = 0;
                    uint64 consistentRows = 0;
                    uint64 startRow = initial.skip_rows;
                    for (uint64 r = 0; r < value_counts.size(); r++) {
                        if (value_counts[r] == columns) {
                            consistentRows++;
                        } else {
                            columns = value_counts[r];
                            consistentRows = 1;
                            startRow = initial.skip_rows + r;
                        }
                    }
                    if (!requestedTypes.empty() && requestedTypes.size() != columns) {
                        continue;
                    }
                    candidate.skip_rows = startRow;
                    candidate.column_count = columns;
                    if ((consistentRows > bestConsistentRows && columns >= bestColumnCount) ||
                        (bestColumnCount < 2 && columns > bestColumnCount)) {
                        candidates = {candidate};
                        bestColumnCount = columns;
                        bestConsistentRows = consistentRows;
                        continue;
                    }
                    bool quoteTaken = false;
                    for (const auto& other : candidates) {
                        quoteTaken = quoteTaken || other.quote == quote;
                    }
                    if (!candidates.empty() && candidates[0].skip_rows >= startRow && consistentRows >= 2 &&
                        columns >= 2 && !quoteTaken) {
                        candidates.push_back(candidate);
                    }
                }
            }
        }
    }
    // Falling back to another quote (or none) would take the unclosed quote as data.
    if (!unclosedQuote.empty() && !candidates.empty() && candidates[0].delimiter == unclosedDelimiter &&
        candidates[0].quote != unclosedQuoteChar) {
        ErrorHandler::errorParsing(unclosedQuote);
    }
}

void BufferedCSVReader::detectCandidateTypes(const std::vector<BufferedCSVReaderOptions>& candidates,
                                             uint64 bestColumnCount, TypeLists& bestTypes,
                                             std::unique_ptr<DataChunk>& bestHeader) {
    uint64 fewestStringColumns = bestColumnCount + 1;
    const BufferedCSVReaderOptions* chosen = &candidates[0];
    for (const auto& candidate : candidates) {
        options = candidate;
        checkDialectLengths();
        TypeLists types(options.column_count, typeCandidates());
        column_types.assign(options.column_count, PhysicalType::STRING);
        jumpToBeginning(options.skip_rows, true);
        std::unique_ptr<DataChunk> header = parse_chunk.clone();
        if (header->count == 0) {
            continue;
        }
        initParseChunk(options.column_count);
        parseCSV(ParserMode::SNIFF_TYPES);
        // The header row only decides the types when it is the only row.
        const uint64 rows = parse_chunk.count;
        DataChunk& sample = rows == 0 ? *header : parse_chunk;
        const uint64 sampleRows = rows == 0 ? 1 : rows;
        for (uint64 row = 0; row < sampleRows; row++) {
            for (uint64 col = 0; col < types.size(); col++) {
                if (!sample.columns[col].rowIsValid(row)) {
                    continue;
                }
                const Value value = sample.getValue(col, row);
                while (types[col].size() > 1 && !tryCastValue(value, types[col].back())) {
                    types[col].pop_back();
                }
            }
        }
        uint64 stringColumns = 0;
        for (const auto& list : types) {
            stringColumns += list.back() == PhysicalType::STRING ? 1 : 0;
        }
        if (stringColumns < fewestStringColumns &&
            static_cast<double>(candidate.column_count) > 0.7 * static_cast<double>(bestColumnCount)) {
            chosen = &candidate;
            bestTypes = std::move(types);
            bestHeader = std::move(header);
            fewestStringColumns = stringColumns;
        }
    }
    options = *chosen;
}

void BufferedCSVReader::detectHeader(const TypeLists& bestTypes, const DataChunk* bestHeader) {
    const bool haveRow = bestHeader != nullptr && bestHeader->count > 0;
    bool firstRowFits = true;
    if (haveRow) {
        for (uint64 col = 0; col < bestTypes.size(); col++) {
            if (!tryCastValue(bestHeader->getValue(col, 0), bestTypes[col].back())) {
                firstRowFits = false;
            }
        }
    }
    const bool header = (!options.has_header && !bestTypes.empty() && !firstRowFits) ||
                        (options.has_header && options.header && haveRow);
    options.header = header;
    column_names.clear();
    if (!header) {
        for (uint64 col = 0; col < options.column_count; col++) {
            column_names.push_back(numberedName("column", col));
        }
        return;
    }
    std::unordered_map<std::string, uint64> uses;
    for (uint64 col = 0; col < options.column_count; col++) {
        std::string text = bestHeader->getValue(col, 0).toString();
        if (text.empty()) {
            text = numberedName("column", col);
        }
        std::string name = StringUtils::normalizeColumnName(text);
        while (uses.count(name) != 0) {
            const uint64 use = ++uses[name];
            name += "_" + std::to_string(use);
        }
        uses.emplace(name, 0);
        column_names.push_back(name);
    }
}

std::vector<PhysicalType> BufferedCSVReader::refineTypeDetection(const std::vector<PhysicalType>& requestedTypes,
                                                                 TypeLists& bestTypes) {
    column_types.assign(options.column_count, PhysicalType::STRING);
    if (!requestedTypes.empty()) {
        if (requestedTypes.size() != options.column_count) {
            ErrorHandler::errorParsing(
                csv_messages::requestedTypesMismatch(options.column_count, requestedTypes.size()));
        }
        return requestedTypes;
    }
    if (options.all_varchar || bestTypes.empty()) {
        return column_types;
    }
    // The first sample starts at the first data row. When the file holds many times what
    // it took, the later samples are spread over the file, each from the row after the point
    // it jumps to; otherwise they follow one another. A sample that cannot be parsed (a jump
    // into a quoted value, a row of the wrong width) narrows nothing.
    jumpToBeginning(options.skip_rows, options.header);
    const bool seekable = file_handle->onDiskFile() && file_handle->canSeek();
    auto offsetReached = [this]() { return file_handle->seekPosition() - (buffer_size - position); };
    const uint64 dataStart = seekable ? offsetReached() : 0;
    bool spread = false;
    for (uint64 sample = 0; sample < options.sample_chunks; sample++) {
        if (spread) {
            const uint64 target = dataStart + (file_size - dataStart) / options.sample_chunks * sample;
            if (target > offsetReached()) {
                resetBuffer();
                file_handle->seek(target);
                file_handle->readLine();
                end_of_file = false;
            }
        }
        if (end_of_file) {
            break;
        }
        initParseChunk(options.column_count);
        const bool parsed = tryParseCSV(ParserMode::SNIFF_TYPES);
        const uint64 rows = parse_chunk.count;
        if (parsed && rows > 0) {
            for (uint64 col = 0; col < bestTypes.size(); col++) {
                while (bestTypes[col].size() > 1 &&
                       !tryCastVector(parse_chunk.columns[col], rows, bestTypes[col].back())) {
                    bestTypes[col].pop_back();
                }
            }
        } else if (!spread) {
            break;
        }
        if (sample == 0 && seekable) {
            const uint64 sampleBytes = offsetReached() - dataStart;
            spread = sampleBytes > 0 && static_cast<double>(file_size - dataStart) / static_cast<double>(sampleBytes) >=
                                            static_cast<double>(options.sample_chunks);
        }
    }
    std::vector<PhysicalType> types;
    for (const auto& list : bestTypes) {
        types.push_back(list.back());
    }
    return types;
}

} // namespace orvane
