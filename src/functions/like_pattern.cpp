#include "functions/like_pattern.hpp"

namespace orvane {

namespace {

constexpr uint64 NO_MATCH = std::string_view::npos;

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

bool hasWildcardCharacter(const std::string& segment) { return segment.find('_') != std::string::npos; }

} // namespace

StringLikeData::StringLikeData(const std::string& pattern, char escapeChar) : escapeChar(escapeChar) {
    uint64 pos = 0;
    for (uint64 i = 0; i < pattern.size(); i++) {
        if (pattern[i] != '%') {
            continue;
        }
        if (pos < i) {
            segments.push_back(pattern.substr(pos, i - pos));
        }
        pos = i + 1;
        if (i == 0) {
            startsWithWildcard = true;
        }
        if (i + 1 == pattern.size()) {
            endsWithWildcard = true;
        }
    }
    if (pos < pattern.size()) {
        segments.push_back(pattern.substr(pos));
    }
}

bool StringLikeData::match(const OrvaString& text) const {
    return match(std::string_view(text.getData(), text.getSize()));
}

uint64 StringLikeData::matchAt(std::string_view text, uint64 start, const std::string& segment) {
    uint64 pos = start;
    for (char byte : segment) {
        if (pos >= text.size()) {
            return NO_MATCH;
        }
        if (byte == '_') {
            pos++;
            while (pos < text.size() && isContinuationByte(text[pos])) {
                pos++;
            }
        } else if (text[pos] == byte) {
            pos++;
        } else {
            return NO_MATCH;
        }
    }
    return pos;
}

uint64 StringLikeData::findLeftmost(std::string_view text, uint64 from, const std::string& segment) {
    if (!hasWildcardCharacter(segment)) {
        uint64 found = text.find(segment, from);
        return found == NO_MATCH ? NO_MATCH : found + segment.size();
    }
    for (uint64 start = from; start < text.size(); start++) {
        if (isContinuationByte(text[start])) {
            continue;
        }
        uint64 end = matchAt(text, start, segment);
        if (end != NO_MATCH) {
            return end;
        }
    }
    return NO_MATCH;
}

bool StringLikeData::matchesSuffix(std::string_view text, uint64 from, const std::string& segment) {
    if (!hasWildcardCharacter(segment)) {
        return text.size() - from >= segment.size() && text.ends_with(segment);
    }
    // '_' spans a whole character of one to four bytes, so the start is not fixed by the length.
    for (uint64 start = from; start < text.size(); start++) {
        if (!isContinuationByte(text[start]) && matchAt(text, start, segment) == text.size()) {
            return true;
        }
    }
    return false;
}

bool StringLikeData::match(std::string_view text) const {
    if (segments.empty()) {
        return startsWithWildcard || text.empty();
    }
    uint64 pos = 0;
    uint64 next = 0;
    if (!startsWithWildcard) {
        pos = matchAt(text, 0, segments[0]);
        if (pos == NO_MATCH) {
            return false;
        }
        if (segments.size() == 1) {
            return pos == text.size() || endsWithWildcard;
        }
        next = 1;
    }
    for (; next + 1 < segments.size(); next++) {
        pos = findLeftmost(text, pos, segments[next]);
        if (pos == NO_MATCH) {
            return false;
        }
    }
    const std::string& last = segments.back();
    if (endsWithWildcard) {
        return findLeftmost(text, pos, last) != NO_MATCH;
    }
    return matchesSuffix(text, pos, last);
}

} // namespace orvane
