#pragma once

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"

namespace orvane {

class Vector;
class Value;

// Operations and static selections that belong to one vector kind.

struct ConstantVector {
    // 1024 zeros: the index array of ZERO_SELECTION_VECTOR.
    static const sel_t ZERO_VECTOR[STANDARD_VECTOR_SIZE];
    // Every row maps to position 0; owns no buffer.
    static const SelectionVector ZERO_SELECTION_VECTOR;

    // A selection of count zeros: ZERO_SELECTION_VECTOR up to 1024 rows, otherwise a fresh
    // array that `owned` takes and the result is `owned`.
    static const SelectionVector& zeroSelectionVector(uint64 count, SelectionVector& owned);
    // Makes `vector` a CONSTANT holding row `position` of `source`; count is not used.
    static void reference(Vector& vector, Vector& source, uint64 position, uint64 count);
};

struct FlatVector {
    // The identity: row i maps to position i.
    static const SelectionVector INCREMENTAL_SELECTION_VECTOR;
};

struct DictionaryVector {
    // The selection and the child of a DICTIONARY vector.
    static const SelectionVector& selVector(const Vector& vector);
    static Vector& child(const Vector& vector);
};

struct SequenceVector {
    static void getSequence(const Vector& vector, int64& start, int64& increment);
};

struct CircularSequenceVector {
    static void getSequence(const Vector& vector, int64& start, int64& offset, int64& repeat, int64& end);
};

} // namespace orvane
