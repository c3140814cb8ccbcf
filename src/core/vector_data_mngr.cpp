#include "core/vector_data_mngr.hpp"

namespace orvane {

std::shared_ptr<VectorDataMngr> VectorDataMngr::createPlain(uint64 bytes) {
    auto buffer = std::make_shared<VectorDataMngr>(VectorDataMngrType::PLAIN_BUFFER);
    buffer->data_ = std::make_unique_for_overwrite<uint8[]>(bytes);
    return buffer;
}

DictionaryDataMngr::DictionaryDataMngr(std::shared_ptr<sel_t[]> indices)
    : VectorDataMngr(VectorDataMngrType::DICTIONARY_BUFFER), sel_(std::move(indices)) {}

DictionaryDataMngr::DictionaryDataMngr(const SelectionVector& selection)
    : VectorDataMngr(VectorDataMngrType::DICTIONARY_BUFFER), sel_(selection) {}

} // namespace orvane
