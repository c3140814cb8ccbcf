#include "core/selection_vector.hpp"

namespace orvane {

std::shared_ptr<sel_t[]> SelectionVector::slice(const SelectionVector& selection, uint64 count) const {
    std::shared_ptr<sel_t[]> result(new sel_t[count > 0 ? count : 1]);
    for (uint64 i = 0; i < count; i++) {
        result[i] = static_cast<sel_t>(getIndex(selection.getIndex(i)));
    }
    return result;
}

std::string SelectionVector::toString(uint64 count) const {
    std::string text;
    if (!buffer_) {
        return text;
    }
    for (uint64 i = 0; i < count; i++) {
        text += std::to_string(indices_[i]) + ", ";
    }
    return text;
}

} // namespace orvane
