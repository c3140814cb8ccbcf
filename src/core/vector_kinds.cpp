#include "core/vector_kinds.hpp"

#include <algorithm>
#include <cstring>

#include "core/vector.hpp"

namespace orvane {

const sel_t ConstantVector::ZERO_VECTOR[STANDARD_VECTOR_SIZE] = {};
// Readers never write through a selection, so the read-only zeros may back one.
const SelectionVector ConstantVector::ZERO_SELECTION_VECTOR(const_cast<sel_t*>(ConstantVector::ZERO_VECTOR));
const SelectionVector FlatVector::INCREMENTAL_SELECTION_VECTOR;

const SelectionVector& ConstantVector::zeroSelectionVector(uint64 count, SelectionVector& owned) {
    if (count <= STANDARD_VECTOR_SIZE) {
        return ZERO_SELECTION_VECTOR;
    }
    owned.initialize(count);
    std::fill(owned.data(), owned.data() + count, sel_t(0));
    return owned;
}

void ConstantVector::reference(Vector& vector, Vector& source, uint64 position, uint64 count) {
    vector.reference(source.getValue(position));
}

const SelectionVector& DictionaryVector::selVector(const Vector& vector) {
    return static_cast<const DictionaryDataMngr&>(*vector.getBuffer()).getSelVector();
}

Vector& DictionaryVector::child(const Vector& vector) {
    return static_cast<VectorChildDataMngr&>(*vector.getAuxiliary()).getChild();
}

void SequenceVector::getSequence(const Vector& vector, int64& start, int64& increment) {
    const_data_ptr_t parameters = vector.getBuffer()->getData();
    std::memcpy(&start, parameters, sizeof(int64));
    std::memcpy(&increment, parameters + sizeof(int64), sizeof(int64));
}

void CircularSequenceVector::getSequence(const Vector& vector, int64& start, int64& offset, int64& repeat,
                                         int64& end) {
    const_data_ptr_t parameters = vector.getBuffer()->getData();
    std::memcpy(&start, parameters, sizeof(int64));
    std::memcpy(&offset, parameters + sizeof(int64), sizeof(int64));
    std::memcpy(&repeat, parameters + 2 * sizeof(int64), sizeof(int64));
    std::memcpy(&end, parameters + 3 * sizeof(int64), sizeof(int64));
}

} // namespace orvane
