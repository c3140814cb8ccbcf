#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// Byte-string helpers shared across the engine: option and path splitting, trimming, case
// mapping, file-name globbing, and the rules that turn external column titles into names.
class StringUtils {
public:
    // Pieces up to each delimiter: empty pieces at the start and between two delimiters are
    // kept, a delimiter at the very end adds none, an empty text gives none.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    // The non-empty pieces between occurrences of delimiter; an empty delimiter is an error.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
    static bool contains(const std::string& text, const std::string& needle);

    // Whole-text match: '?' any byte, '*' any run, "[...]"/"[!...]" byte classes with x-y
    // ranges (compared as signed bytes), '\' quotes the next byte. A malformed trailing
    // construct matches nothing. Runs in O(text x pattern) time.
    static bool glob(const std::string& text, const std::string& pattern);
    static bool glob(const char* data, idx_t dataLength, const char* pattern, idx_t patternLength);
    static bool hasGlob(const std::string& text);

    // Blank, tab, line feed, vertical tab, form feed, carriage return.
    static bool characterIsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    // ASCII letters only; every other byte is returned unchanged.
    static char characterToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
    static std::string upper(const std::string& text);
    static std::string lower(const std::string& text);

    // Drops one trailing quote (' or "), then one leading quote; the two need not match.
    static void removeQuote(std::string& text);
    static bool startsWith(const std::string& text, const std::string& prefix);
    static std::string trim(const std::string& text);

    // The name under which a CSV, Parquet or DataFrame column title is known: NFKD, only
    // ASCII letters, digits and '_' kept (whitespace becomes blanks), trimmed, blank runs
    // turned into one '_', "COLUMN_" before a leading digit or '_', "_" when empty, upper case.
    static std::string normalizeColumnName(const std::string& name);
    // "key:value" items separated by ';', both sides trimmed, later keys replacing earlier
    // ones. An empty text maps every name to itself; otherwise every name but "_" must be a
    // key, or a parsing error names the first one missing.
    static std::unordered_map<std::string, std::string> parseColMapping(const std::string& text,
                                                                        const std::vector<std::string>& columnNames);

    // A new random UUID in its 36-character text form, lower-case hexadecimal.
    static std::string getUUID();
};

// Drops leading and trailing code points of the Unicode category Zs (space separators);
// bytes that are not valid UTF-8 count as non-space.
std::string trimWhitespace(const std::string& text);

} // namespace orvane
