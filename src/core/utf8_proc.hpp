#pragma once

#include <optional>
#include <string>

#include "core/numeric_types.hpp"

namespace orvane {

enum class UnicodeType : uint8 { INVALID = 0, ASCII = 1, UNICODE = 2 };
enum class UnicodeInvalidReason : uint8 { BYTE_MISMATCH = 0, NULL_BYTE = 1 };
// Canonical composition, or compatibility decomposition (ligatures and full-width forms
// become plain letters, accents separate marks).
enum class NormalForm : uint8 { NFC, NFKD };

// The code point of the well-formed UTF-8 sequence at bytes, reading at most `available`
// bytes; size receives its byte count. Returns -1 and leaves size untouched for a sequence
// that is truncated, overlong, a surrogate, above U+10FFFF or otherwise malformed.
int32 utf8proc_codepoint(const char* bytes, idx_t available, int32& size);
// Writes the 1 to 4 byte UTF-8 form of codepoint into out and its length into size. Negative
// values, surrogates and values above U+10FFFF write nothing, set size to -1 and return false.
bool utf8proc_codepoint_to_utf8(int32 codepoint, int32& size, char* out);
// The byte count the previous function would write, or -1.
int32 utf8proc_codepoint_length(int32 codepoint);
// The position just after the extended grapheme cluster starting at position. A byte that
// does not decode is a cluster of its own and ends the cluster before it.
idx_t utf8proc_next_grapheme(const char* text, idx_t length, idx_t position);

class Utf8Proc {
public:
    // ASCII when every byte is below 0x80, UNICODE when the text is well-formed UTF-8 with a
    // multi-byte sequence, INVALID at the first zero byte (NULL_BYTE) or ill-formed sequence
    // (BYTE_MISMATCH: overlong forms, surrogates, code points above U+10FFFF, bad or missing
    // continuation bytes). position then names the first byte that cannot continue a
    // well-formed text (the lead byte itself when it can begin no sequence, `length` when
    // the text ends inside one). reason and position are written only for INVALID.
    static UnicodeType Analyze(const char* text, idx_t length, UnicodeInvalidReason* reason = nullptr,
                               idx_t* position = nullptr);
    static bool IsValid(const char* text, idx_t length);
    // The normal form by utf8proc (NFC unless told); nothing when it refuses the input.
    static std::optional<std::string> Normalize(const char* text, idx_t length, NormalForm form = NormalForm::NFC);

    static idx_t NextGraphemeCluster(const char* text, idx_t length, idx_t position);
    // Start of the grapheme cluster holding the byte before position (0 at the start); in a
    // text that is not valid UTF-8, simply the byte before position.
    static idx_t PreviousGraphemeCluster(const char* text, idx_t length, idx_t position);

    static bool CodepointToUtf8(int32 codepoint, int32& size, char* out);
    static int32 CodepointLength(int32 codepoint);
    static int32 UTF8ToCodepoint(const char* bytes, idx_t available, int32& size);
    // Display columns of the code point at position (0, 1 or 2); a byte that does not decode
    // is shown as one replacement character, width 1.
    static int32 RenderWidth(const char* text, idx_t length, idx_t position);
};

} // namespace orvane
