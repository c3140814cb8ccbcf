#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "core/numeric_types.hpp"

namespace orvane {

// A 24-byte string value: 12 inline bytes, the length, and a pointer. Strings shorter than
// INLINE_LENGTH live in the inline bytes (followed by a zero byte); longer ones point to
// bytes owned elsewhere, usually a StringHeap. Readers use only the length and the data.
struct OrvaString {
    static constexpr uint32 INLINE_LENGTH = 12;
    static constexpr uint32 PREFIX_BYTES = 11;

    OrvaString() { std::memset(this, 0, sizeof(*this)); }
    OrvaString(const char* text, uint32 length) : OrvaString() { assign(text, length); }
    explicit OrvaString(const char* text) : OrvaString(text, static_cast<uint32>(std::strlen(text))) {}
    explicit OrvaString(const std::string& text) : OrvaString(text.data(), static_cast<uint32>(text.size())) {}

    bool isInlined() const { return length < INLINE_LENGTH; }
    uint32 getSize() const { return length; }
    const char* getData() const { return isInlined() ? inlined : pointer; }
    // Writable data of a string placed by StringHeap::addEmptyString.
    char* getDataWriteable() { return isInlined() ? inlined : pointer; }
    std::string getString() const { return std::string(getData(), length); }
    std::string_view view() const { return {getData(), length}; }

    bool operator==(const OrvaString& other) const { return view() == other.view(); }

    char inlined[INLINE_LENGTH];
    uint32 length;
    char* pointer;

private:
    // The pointer refers to the caller's text, which must outlive this value.
    void assign(const char* text, uint32 size) {
        length = size;
        if (isInlined()) {
            std::memcpy(inlined, text, size);
            inlined[size] = '\0';
        } else {
            std::memcpy(inlined, text, PREFIX_BYTES);
            inlined[PREFIX_BYTES] = '\0';
            pointer = const_cast<char*>(text);
        }
    }
};

static_assert(sizeof(OrvaString) == 24, "OrvaString layout is shared by every holder");

} // namespace orvane
