#include "core/string_vector.hpp"

#include "core/error_handler.hpp"
#include "core/vector.hpp"

namespace orvane {

namespace {

// The vector's StringDataMngr, created on first need.
StringDataMngr& stringStorage(Vector& vector) {
    if (!vector.getAuxiliary()) {
        vector.setAuxiliary(std::make_shared<StringDataMngr>());
    } else if (vector.getAuxiliary()->getBufferType() != VectorDataMngrType::STRING_BUFFER) {
        ErrorHandler::errorGeneric("Strings can only be placed in a FLAT or CONSTANT vector");
    }
    return static_cast<StringDataMngr&>(*vector.getAuxiliary());
}

} // namespace

OrvaString StringVector::addString(Vector& vector, const char* data, uint64 length) {
    if (length < OrvaString::INLINE_LENGTH) {
        return OrvaString(data, static_cast<uint32>(length));
    }
    return stringStorage(vector).getHeap().addBlob(data, length);
}

OrvaString StringVector::addString(Vector& vector, const char* text) {
    return addString(vector, text, std::strlen(text));
}

OrvaString StringVector::addString(Vector& vector, const std::string& text) {
    return addString(vector, text.data(), text.size());
}

OrvaString StringVector::addString(Vector& vector, const OrvaString& text) {
    return addString(vector, text.getData(), text.getSize());
}

OrvaString StringVector::emptyString(Vector& vector, uint64 length) {
    if (length < OrvaString::INLINE_LENGTH) {
        OrvaString result;
        result.length = static_cast<uint32>(length);
        return result;
    }
    return stringStorage(vector).getHeap().addEmptyString(length);
}

void StringVector::addBuffer(Vector& vector, std::shared_ptr<VectorDataMngr> buffer) {
    stringStorage(vector).addReference(std::move(buffer));
}

void StringVector::addHeapReference(Vector& vector, const Vector& other) {
    if (other.getVectorType() == VectorType::DICTIONARY) {
        addHeapReference(vector, DictionaryVector::child(other));
    }
    // A vector that already shares the storage keeps it alive; a self-reference would leak it.
    if (other.getAuxiliary() && other.getAuxiliary() != vector.getAuxiliary()) {
        addBuffer(vector, other.getAuxiliary());
    }
}

} // namespace orvane
