#include "core/string_utils.hpp"

#include <uuid/uuid.h>

#include <cctype>
#include <utf8proc.h>

#include "core/error_handler.hpp"
#include "core/utf8_proc.hpp"

namespace orvane {

namespace {

constexpr const char* EMPTY_DELIMITER_ERROR = "Cannot split a text at an empty delimiter";
constexpr idx_t UUID_TEXT_LENGTH = 36;

// Bytes go through the C library mapping as unsigned values: a negative char is outside
// the domain of toupper and tolower.
template <class Map>
std::string mapBytes(const std::string& text, Map map) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(map(static_cast<unsigned char>(c)));
    }
    return result;
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The bracket class starting at pattern[p] == '['. Sets next past its closing ']'.
bool globClassMatches(const char* pattern, idx_t patternLength, idx_t p, char c, idx_t& next) {
    idx_t i = p + 1;
    bool negated = i < patternLength && pattern[i] == '!';
    if (negated) {
        i++;
    }
    bool found = false;
    for (bool first = true;; first = false) {
        if (i >= patternLength) {
            next = patternLength;
            return false;
        }
        char member = pattern[i];
        if (member == ']' && !first) {
            next = i + 1;
            return found != negated;
        }
        if (i + 1 < patternLength && pattern[i + 1] == '-') {
            if (i + 2 >= patternLength) {
                next = patternLength;
                return false;
            }
            auto low = static_cast<int8>(member);
            auto high = static_cast<int8>(pattern[i + 2]);
            found = found || (low <= static_cast<int8>(c) && static_cast<int8>(c) <= high);
            i += 3;
        } else {
            found = found || member == c;
            i++;
        }
    }
}

// Whether the one-byte construct at pattern[p] (not '*') matches c; next is set past it. A
// construct cut off by the end of the pattern matches nothing.
bool globTokenMatches(const char* pattern, idx_t patternLength, idx_t p, char c, idx_t& next) {
    switch (pattern[p]) {
    case '?':
        next = p + 1;
        return true;
    case '\\':
        if (p + 1 >= patternLength) {
            next = patternLength;
            return false;
        }
        next = p + 2;
        return pattern[p + 1] == c;
    case '[':
        return globClassMatches(pattern, patternLength, p, c, next);
    default:
        next = p + 1;
        return pattern[p] == c;
    }
}

} // namespace

std::vector<std::string> StringUtils::split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    idx_t start = 0;
    while (start < text.size()) {
        idx_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> StringUtils::split(const std::string& text, const std::string& delimiter) {
    if (delimiter.empty()) {
        ErrorHandler::errorGeneric(EMPTY_DELIMITER_ERROR);
    }
    std::vector<std::string> pieces;
    idx_t start = 0;
    while (start <= text.size()) {
        idx_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + delimiter.size();
    }
    return pieces;
}

bool StringUtils::contains(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

bool StringUtils::glob(const std::string& text, const std::string& pattern) {
    return glob(text.data(), text.size(), pattern.data(), pattern.size());
}

// Every construct but '*' consumes exactly one byte, so after a mismatch it suffices to retry
// from the most recent '*' with one more byte absorbed by it: an earlier '*' could only
// absorb bytes the later one can absorb as well. Each retry rescans at most the pattern once.
bool StringUtils::glob(const char* data, idx_t dataLength, const char* pattern, idx_t patternLength) {
    constexpr idx_t NO_STAR = static_cast<idx_t>(-1);
    idx_t t = 0;
    idx_t p = 0;
    idx_t afterStar = NO_STAR;
    idx_t starText = 0;
    while (t < dataLength) {
        if (p < patternLength && pattern[p] == '*') {
            while (p < patternLength && pattern[p] == '*') {
                p++;
            }
            if (p == patternLength) {
                return true;
            }
            afterStar = p;
            starText = t;
            continue;
        }
        idx_t next;
        if (p < patternLength && globTokenMatches(pattern, patternLength, p, data[t], next)) {
            p = next;
            t++;
            continue;
        }
        if (afterStar == NO_STAR) {
            return false;
        }
        p = afterStar;
        t = ++starText;
    }
    while (p < patternLength && pattern[p] == '*') {
        p++;
    }
    return p == patternLength;
}

bool StringUtils::hasGlob(const std::string& text) { return text.find_first_of("*?[") != std::string::npos; }

std::string StringUtils::upper(const std::string& text) {
    return mapBytes(text, [](unsigned char c) { return std::toupper(c); });
}

std::string StringUtils::lower(const std::string& text) {
    return mapBytes(text, [](unsigned char c) { return std::tolower(c); });
}

void StringUtils::removeQuote(std::string& text) {
    auto isQuote = [](char c) { return c == '\'' || c == '"'; };
    if (!text.empty() && isQuote(text.back())) {
        text.pop_back();
    }
    if (!text.empty() && isQuote(text.front())) {
        text.erase(0, 1);
    }
}

bool StringUtils::startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string StringUtils::trim(const std::string& text) {
    idx_t begin = 0;
    idx_t end = text.size();
    while (begin < end && characterIsSpace(text[begin])) {
        begin++;
    }
    while (end > begin && characterIsSpace(text[end - 1])) {
        end--;
    }
    return text.substr(begin, end - begin);
}

std::string StringUtils::normalizeColumnName(const std::string& name) {
    std::string kept;
    // A title that is not valid UTF-8 is taken as it is: the filter keeps only its ASCII
    // letters, digits, '_' and whitespace anyway.
    auto decomposed = Utf8Proc::Normalize(name.data(), name.size(), NormalForm::NFKD);
    for (char c : decomposed ? *decomposed : name) {
        if (c == '_' || isAsciiLetterOrDigit(c)) {
            kept += c;
        } else if (characterIsSpace(c)) {
            kept += ' ';
        }
    }
    std::string result;
    bool inBlankRun = false;
    for (char c : trimWhitespace(kept)) {
        if (c == ' ') {
            if (!inBlankRun) {
                result += '_';
            }
            inBlankRun = true;
        } else {
            result += c;
            inBlankRun = false;
        }
    }
    if (!result.empty() && (result[0] == '_' || (result[0] >= '0' && result[0] <= '9'))) {
        result.insert(0, "COLUMN_");
    }
    if (result.empty()) {
        result = "_";
    }
    return upper(result);
}

std::unordered_map<std::string, std::string> StringUtils::parseColMapping(const std::string& text,
                                                                          const std::vector<std::string>& columnNames) {
    std::unordered_map<std::string, std::string> mapping;
    if (text.empty()) {
        for (const auto& name : columnNames) {
            mapping[name] = name;
        }
        return mapping;
    }
    for (const auto& item : split(text, ';')) {
        idx_t colon = item.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        mapping[trim(item.substr(0, colon))] = trim(item.substr(colon + 1));
    }
    for (const auto& name : columnNames) {
        if (name != "_" && mapping.find(name) == mapping.end()) {
            ErrorHandler::errorParsing("Error variable " + name + " not specified in the column mapping.");
        }
    }
    return mapping;
}

std::string StringUtils::getUUID() {
    uuid_t uuid;
    uuid_generate(uuid);
    char text[UUID_TEXT_LENGTH + 1];
    uuid_unparse_lower(uuid, text);
    return std::string(text, UUID_TEXT_LENGTH);
}

std::string trimWhitespace(const std::string& text) {
    idx_t begin = 0;
    idx_t end = 0;
    bool seenNonSpace = false;
    idx_t position = 0;
    while (position < text.size()) {
        int32 size = 1;
        int32 codepoint = Utf8Proc::UTF8ToCodepoint(text.data() + position, text.size() - position, size);
        bool space = codepoint >= 0 && utf8proc_category(codepoint) == UTF8PROC_CATEGORY_ZS;
        if (codepoint < 0) {
            size = 1;
        }
        if (!space) {
            if (!seenNonSpace) {
                begin = position;
                seenNonSpace = true;
            }
            end = position + size;
        }
        position += size;
    }
    return text.substr(begin, end - begin);
}

} // namespace orvane
