#include "core/string_heap.hpp"

#include <limits>

#include "core/error_handler.hpp"

namespace orvane {

StringHeap::~StringHeap() {
    // Unlink iteratively so a long chain of chunks cannot overflow the stack.
    while (newest_) {
        newest_ = std::move(newest_->previous);
    }
}

OrvaString StringHeap::addEmptyString(uint64 length) {
    if (length > std::numeric_limits<uint32>::max()) {
        ErrorHandler::errorGeneric("String of " + std::to_string(length) + " bytes is too long to store");
    }
    OrvaString result;
    result.length = static_cast<uint32>(length);
    if (result.isInlined()) {
        return result;
    }
    if (!newest_ || newest_->position + length + 1 >= newest_->maximumSize) {
        auto chunk = std::make_unique<Chunk>();
        chunk->maximumSize = std::max<uint64>(CHUNK_SIZE, length + 1);
        chunk->data = std::make_unique<char[]>(chunk->maximumSize);
        chunk->position = 0;
        chunk->previous = std::move(newest_);
        newest_ = std::move(chunk);
    }
    char* place = newest_->data.get() + newest_->position;
    newest_->position += length + 1;
    place[0] = '\0';
    result.pointer = place;
    return result;
}

OrvaString StringHeap::addBlob(const char* data, uint64 length) {
    OrvaString result = addEmptyString(length);
    char* target = result.getDataWriteable();
    std::memcpy(target, data, length);
    target[length] = '\0';
    if (!result.isInlined()) {
        std::memcpy(result.inlined, data, OrvaString::PREFIX_BYTES);
        result.inlined[OrvaString::PREFIX_BYTES] = '\0';
    }
    return result;
}

} // namespace orvane
