#include "core/utf8_proc.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utf8proc.h>

namespace orvane {

namespace {

constexpr int32 MAX_CODEPOINT = 0x10FFFF;
constexpr int32 SURROGATE_FIRST = 0xD800;
constexpr int32 SURROGATE_LAST = 0xDFFF;
constexpr uint64 HIGH_BITS = 0x8080808080808080ULL;
constexpr uint64 LOW_BITS = 0x0101010101010101ULL;
constexpr int32 REPLACEMENT_WIDTH = 1;

// Checks the sequence at bytes against the well-formed UTF-8 byte ranges: the second byte's
// range depends on the lead (E0 and F0 exclude overlong forms, ED excludes surrogates, F4
// stops at U+10FFFF); C0, C1 and F5..FF begin nothing. On failure, fault is the offset of
// the first byte that does not fit (equal to `available` when the bytes run out).
bool decodeSequence(const uint8* bytes, idx_t available, int32& codepoint, int32& size, idx_t& fault) {
    uint8 lead = bytes[0];
    if (lead < 0x80) {
        codepoint = lead;
        size = 1;
        return true;
    }
    int32 length;
    int32 value;
    uint8 secondLow = 0x80;
    uint8 secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        fault = 0;
        return false;
    }
    for (int32 k = 1; k < length; k++) {
        if (idx_t(k) >= available) {
            fault = available;
            return false;
        }
        uint8 low = k == 1 ? secondLow : 0x80;
        uint8 high = k == 1 ? secondHigh : 0xBF;
        if (bytes[k] < low || bytes[k] > high) {
            fault = k;
            return false;
        }
        value = (value << 6) | (bytes[k] & 0x3F);
    }
    codepoint = value;
    size = length;
    return true;
}

// Eight bytes, all below 0x80 and none zero.
bool isPlainAsciiWord(const uint8* bytes) {
    uint64 word;
    std::memcpy(&word, bytes, sizeof(word));
    // Without high bits set, (word - LOW_BITS) & ~word sets a high bit exactly at zero bytes.
    return (word & HIGH_BITS) == 0 && ((word - LOW_BITS) & ~word & HIGH_BITS) == 0;
}

} // namespace

int32 utf8proc_codepoint(const char* bytes, idx_t available, int32& size) {
    if (available == 0) {
        return -1;
    }
    int32 codepoint;
    int32 length;
    idx_t fault;
    if (!decodeSequence(reinterpret_cast<const uint8*>(bytes), available, codepoint, length, fault)) {
        return -1;
    }
    size = length;
    return codepoint;
}

int32 utf8proc_codepoint_length(int32 codepoint) {
    if (codepoint < 0 || codepoint > MAX_CODEPOINT || (codepoint >= SURROGATE_FIRST && codepoint <= SURROGATE_LAST)) {
        return -1;
    }
    return codepoint < 0x80 ? 1 : codepoint < 0x800 ? 2 : codepoint < 0x10000 ? 3 : 4;
}

bool utf8proc_codepoint_to_utf8(int32 codepoint, int32& size, char* out) {
    size = utf8proc_codepoint_length(codepoint);
    auto* bytes = reinterpret_cast<uint8*>(out);
    switch (size) {
    case 1:
        bytes[0] = static_cast<uint8>(codepoint);
        return true;
    case 2:
        bytes[0] = static_cast<uint8>(0xC0 | (codepoint >> 6));
        bytes[1] = static_cast<uint8>(0x80 | (codepoint & 0x3F));
        return true;
    case 3:
        bytes[0] = static_cast<uint8>(0xE0 | (codepoint >> 12));
        bytes[1] = static_cast<uint8>(0x80 | ((codepoint >> 6) & 0x3F));
        bytes[2] = static_cast<uint8>(0x80 | (codepoint & 0x3F));
        return true;
    case 4:
        bytes[0] = static_cast<uint8>(0xF0 | (codepoint >> 18));
        bytes[1] = static_cast<uint8>(0x80 | ((codepoint >> 12) & 0x3F));
        bytes[2] = static_cast<uint8>(0x80 | ((codepoint >> 6) & 0x3F));
        bytes[3] = static_cast<uint8>(0x80 | (codepoint & 0x3F));
        return true;
    default:
        return false;
    }
}

idx_t utf8proc_next_grapheme(const char* text, idx_t length, idx_t position) {
    if (position >= length) {
        return length;
    }
    int32 size;
    int32 previous = utf8proc_codepoint(text + position, length - position, size);
    if (previous < 0) {
        return position + 1;
    }
    position += size;
    utf8proc_int32_t state = 0;
    while (position < length) {
        int32 next = utf8proc_codepoint(text + position, length - position, size);
        if (next < 0 || utf8proc_grapheme_break_stateful(previous, next, &state)) {
            return position;
        }
        previous = next;
        position += size;
    }
    return length;
}

UnicodeType Utf8Proc::Analyze(const char* text, idx_t length, UnicodeInvalidReason* reason, idx_t* position) {
    const auto* bytes = reinterpret_cast<const uint8*>(text);
    auto invalid = [&](UnicodeInvalidReason why, idx_t where) {
        if (reason) {
            *reason = why;
        }
        if (position) {
            *position = where;
        }
        return UnicodeType::INVALID;
    };
    UnicodeType result = UnicodeType::ASCII;
    idx_t i = 0;
    while (i < length) {
        if (length - i >= sizeof(uint64) && isPlainAsciiWord(bytes + i)) {
            i += sizeof(uint64);
            continue;
        }
        if (bytes[i] == 0) {
            return invalid(UnicodeInvalidReason::NULL_BYTE, i);
        }
        if (bytes[i] < 0x80) {
            i++;
            continue;
        }
        int32 codepoint;
        int32 size;
        idx_t fault;
        if (!decodeSequence(bytes + i, length - i, codepoint, size, fault)) {
            return invalid(UnicodeInvalidReason::BYTE_MISMATCH, i + fault);
        }
        result = UnicodeType::UNICODE;
        i += size;
    }
    return result;
}

bool Utf8Proc::IsValid(const char* text, idx_t length) { return Analyze(text, length) != UnicodeType::INVALID; }

std::optional<std::string> Utf8Proc::Normalize(const char* text, idx_t length, NormalForm form) {
    int options = UTF8PROC_STABLE | (form == NormalForm::NFC ? UTF8PROC_COMPOSE : UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT);
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text),
                                         static_cast<utf8proc_ssize_t>(length), &mapped,
                                         static_cast<utf8proc_option_t>(options));
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(mapped, &std::free);
    if (size < 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<idx_t>(size));
}

idx_t Utf8Proc::NextGraphemeCluster(const char* text, idx_t length, idx_t position) {
    return utf8proc_next_grapheme(text, length, position);
}

idx_t Utf8Proc::PreviousGraphemeCluster(const char* text, idx_t length, idx_t position) {
    if (position == 0) {
        return 0;
    }
    if (!IsValid(text, length)) {
        return position - 1;
    }
    idx_t start = 0;
    while (true) {
        idx_t end = utf8proc_next_grapheme(text, length, start);
        if (end <= start || end >= position) {
            return start;
        }
        start = end;
    }
}

bool Utf8Proc::CodepointToUtf8(int32 codepoint, int32& size, char* out) {
    return utf8proc_codepoint_to_utf8(codepoint, size, out);
}

int32 Utf8Proc::CodepointLength(int32 codepoint) { return utf8proc_codepoint_length(codepoint); }

int32 Utf8Proc::UTF8ToCodepoint(const char* bytes, idx_t available, int32& size) {
    return utf8proc_codepoint(bytes, available, size);
}

int32 Utf8Proc::RenderWidth(const char* text, idx_t length, idx_t position) {
    if (position >= length) {
        return 0;
    }
    int32 size;
    int32 codepoint = utf8proc_codepoint(text + position, length - position, size);
    return codepoint < 0 ? REPLACEMENT_WIDTH : utf8proc_charwidth(codepoint);
}

} // namespace orvane
