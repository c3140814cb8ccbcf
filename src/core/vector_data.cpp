#include "core/vector_data.hpp"

namespace orvane {

VectorData& VectorData::operator=(const VectorData& other) {
    if (this == &other) {
        return *this;
    }
    ownedSel = other.ownedSel;
    sel = other.sel == &other.ownedSel ? &ownedSel : other.sel;
    data = other.data;
    validity = other.validity;
    return *this;
}

} // namespace orvane
