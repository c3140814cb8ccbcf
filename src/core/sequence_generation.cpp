#include "core/error_handler.hpp"
#include "core/sequence_value.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

// Each written row r = sel(i) gets the value of row r, computed on its own, so every path
// (running or selected expansion, single-row reads) yields the same number.
template <class T, class SEQUENCE>
void writeSequence(Vector& vector, uint64 count, const SelectionVector& sel, const SEQUENCE& sequence) {
    T* values = reinterpret_cast<T*>(vector.getData());
    for (uint64 i = 0; i < count; i++) {
        uint64 row = sel.getIndex(i);
        values[row] = sequenceElement<T>(sequence.bits(row));
    }
}

template <class SEQUENCE>
void generate(Vector& vector, uint64 count, const SelectionVector& sel, const SEQUENCE& sequence) {
    checkSequenceStorage(vector.getType().getPhysicalType());
    vector.setVectorType(VectorType::FLAT);
    visitNumericStorage(vector.getType().getPhysicalType(),
                        [&](auto tag) { writeSequence<decltype(tag)>(vector, count, sel, sequence); });
}

} // namespace

void checkSequenceStorage(PhysicalType type) {
    if (!typeIsConstantSize(type)) {
        ErrorHandler::errorNotImplemented("Unimplemented type '" + physicalTypeToString(type) + "' for copy!");
    }
}

void VectorOperations::generateSequence(Vector& vector, uint64 count, int64 start, int64 increment) {
    generate(vector, count, FlatVector::INCREMENTAL_SELECTION_VECTOR, LinearSequence{start, increment});
}

void VectorOperations::generateSequence(Vector& vector, uint64 count, int64 start, int64 offset, int64 repeat,
                                        int64 end) {
    generate(vector, count, FlatVector::INCREMENTAL_SELECTION_VECTOR, CircularSequence{start, offset, repeat, end});
}

void VectorOperations::generateSequence(Vector& vector, uint64 count, const SelectionVector& sel, int64 start,
                                        int64 increment) {
    generate(vector, count, sel, LinearSequence{start, increment});
}

void VectorOperations::generateSequence(Vector& vector, uint64 count, const SelectionVector& sel, int64 start,
                                        int64 offset, int64 repeat, int64 end) {
    generate(vector, count, sel, CircularSequence{start, offset, repeat, end});
}

} // namespace orvane
