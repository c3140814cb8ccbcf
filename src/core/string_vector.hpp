#pragma once

#include <memory>
#include <string>

#include "core/orva_string.hpp"

namespace orvane {

class Vector;
class VectorDataMngr;

// Places the bytes of strings of a STRING vector (FLAT or CONSTANT). Strings of 11 bytes or
// fewer are inline and allocate nothing; longer ones go to the vector's string heap, or stay
// in another buffer that the vector keeps alive. The caller stores the returned value.
struct StringVector {
    static OrvaString addString(Vector& vector, const char* data, uint64 length);
    // A zero-terminated text.
    static OrvaString addString(Vector& vector, const char* text);
    static OrvaString addString(Vector& vector, const std::string& text);
    // A copy the vector owns of a string held anywhere.
    static OrvaString addString(Vector& vector, const OrvaString& text);
    // Room for length bytes that the caller writes through getDataWriteable().
    static OrvaString emptyString(Vector& vector, uint64 length);
    // Keeps buffer alive as long as the vector's string storage.
    static void addBuffer(Vector& vector, std::shared_ptr<VectorDataMngr> buffer);
    // Keeps all string storage of other alive, so its strings may be copied pointer and all.
    static void addHeapReference(Vector& vector, const Vector& other);
};

} // namespace orvane
