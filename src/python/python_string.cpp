#include "python/python_string.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/utf8_proc.hpp"
#include "python/python_messages.hpp"

namespace orvane::python {

namespace {

// Tails this short decode into a stack buffer.
constexpr uint64 STACK_CODEPOINTS = 64;
constexpr Py_UCS4 ASCII_MAXIMUM = 127;

template <class CHAR>
void writeCharacters(void* buffer, const char* ascii, uint64 asciiLength, const int32* codepoints, uint64 count) {
    CHAR* out = static_cast<CHAR*>(buffer);
    for (uint64 i = 0; i < asciiLength; i++) {
        out[i] = static_cast<CHAR>(static_cast<unsigned char>(ascii[i]));
    }
    for (uint64 i = 0; i < count; i++) {
        out[asciiLength + i] = static_cast<CHAR>(codepoints[i]);
    }
}

} // namespace

PyObject* makePythonString(const char* data, uint64 length) {
    uint64 asciiLength = 0;
    while (asciiLength < length && static_cast<unsigned char>(data[asciiLength]) < 0x80) {
        asciiLength++;
    }
    if (asciiLength == length) {
        PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(length), ASCII_MAXIMUM);
        if (text != nullptr && length > 0) {
            std::memcpy(PyUnicode_DATA(text), data, length);
        }
        return text;
    }
    const uint64 remaining = length - asciiLength;
    int32 stackBuffer[STACK_CODEPOINTS];
    std::unique_ptr<int32[]> heapBuffer;
    int32* codepoints = stackBuffer;
    if (remaining > STACK_CODEPOINTS) {
        heapBuffer = std::make_unique<int32[]>(remaining);
        codepoints = heapBuffer.get();
    }
    uint64 count = 0;
    Py_UCS4 maximum = ASCII_MAXIMUM;
    for (uint64 position = asciiLength; position < length;) {
        int32 size = 0;
        int32 codepoint = Utf8Proc::UTF8ToCodepoint(data + position, length - position, size);
        if (size <= 0 || codepoint < 0) {
            // Not UTF-8 at all: let the interpreter's strict decoder name the bad byte.
            return PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(length), "strict");
        }
        codepoints[count++] = codepoint;
        maximum = std::max<Py_UCS4>(maximum, static_cast<Py_UCS4>(codepoint));
        position += static_cast<uint64>(size);
    }
    if (maximum > 0x10FFFF) {
        return PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(length), "strict");
    }
    PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(asciiLength + count), maximum);
    if (text == nullptr) {
        return nullptr;
    }
    switch (PyUnicode_KIND(text)) {
    case PyUnicode_1BYTE_KIND:
        writeCharacters<Py_UCS1>(PyUnicode_DATA(text), data, asciiLength, codepoints, count);
        break;
    case PyUnicode_2BYTE_KIND:
        writeCharacters<Py_UCS2>(PyUnicode_DATA(text), data, asciiLength, codepoints, count);
        break;
    case PyUnicode_4BYTE_KIND:
        writeCharacters<Py_UCS4>(PyUnicode_DATA(text), data, asciiLength, codepoints, count);
        break;
    default:
        Py_DECREF(text);
        throw std::runtime_error(python_messages::UNICODE_KIND_UNSUPPORTED);
    }
    return text;
}

} // namespace orvane::python
