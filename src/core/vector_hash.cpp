#include "core/vector_hash.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "core/hash.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

constexpr const char* UNIMPLEMENTED_HASH = "Unimplemented type hash!";
constexpr const char* UNIMPLEMENTED_COMBINE = "Unimplemented combine hash type!";

template <class T>
uint64 elementHash(const T& value) {
    if constexpr (std::is_same_v<T, OrvaString>) {
        return Hash(value.getData(), value.getSize());
    } else {
        return Hash<T>(value);
    }
}

// Calls f(r) for every row to compute: 0 .. count - 1, or rows->getIndex(i) for i < count.
template <class F>
void forEachRow(const SelectionVector* rows, uint64 count, F&& f) {
    if (rows == nullptr) {
        for (uint64 r = 0; r < count; r++) {
            f(r);
        }
    } else {
        for (uint64 i = 0; i < count; i++) {
            f(rows->getIndex(i));
        }
    }
}

// The number of input rows that must be readable.
uint64 rowsSpanned(const SelectionVector* rows, uint64 count) {
    if (rows == nullptr) {
        return count;
    }
    uint64 span = 0;
    for (uint64 i = 0; i < count; i++) {
        span = std::max(span, rows->getIndex(i) + 1);
    }
    return span;
}

template <class T>
uint64 constantHash(const Vector& input) {
    return input.rowIsValid(0) ? elementHash(*reinterpret_cast<const T*>(input.getData())) : NULL_HASH;
}

// Calls combine(r, h) with the hash h of every row r to compute. A CONSTANT input is hashed
// once; a NULL row gives NULL_HASH whatever its slot holds.
template <class T, class COMBINE>
void hashRows(Vector& input, const SelectionVector* rows, uint64 count, COMBINE&& combine) {
    if (input.getVectorType() == VectorType::CONSTANT) {
        uint64 h = constantHash<T>(input);
        forEachRow(rows, count, [&](uint64 r) { combine(r, h); });
        return;
    }
    VectorData view;
    input.orrify(rowsSpanned(rows, count), view);
    auto* data = reinterpret_cast<const T*>(view.data);
    const SelectionVector& sel = *view.sel;
    const ValidityMask& validity = *view.validity;
    if (!validity.hasWords()) {
        forEachRow(rows, count, [&](uint64 r) { combine(r, elementHash(data[sel.getIndex(r)])); });
        return;
    }
    forEachRow(rows, count, [&](uint64 r) {
        uint64 position = sel.getIndex(r);
        combine(r, validity.rowIsValid(position) ? elementHash(data[position]) : NULL_HASH);
    });
}

template <class T>
void hashTyped(Vector& input, Vector& result, const SelectionVector* rows, uint64 count) {
    auto* out = reinterpret_cast<uint64*>(result.getData());
    if (input.getVectorType() == VectorType::CONSTANT) {
        result.setVectorType(VectorType::CONSTANT);
        out[0] = constantHash<T>(input);
        return;
    }
    result.setVectorType(VectorType::FLAT);
    hashRows<T>(input, rows, count, [out](uint64 r, uint64 h) { out[r] = h; });
}

template <class T>
void combineTyped(Vector& hashes, Vector& input, const SelectionVector* rows, uint64 count) {
    auto* out = reinterpret_cast<uint64*>(hashes.getData());
    if (hashes.getVectorType() == VectorType::CONSTANT) {
        if (input.getVectorType() == VectorType::CONSTANT) {
            out[0] = constantHash<T>(input) ^ (out[0] * HASH_MULTIPLIER);
            return;
        }
        uint64 folded = out[0] * HASH_MULTIPLIER;
        hashes.setVectorType(VectorType::FLAT);
        hashRows<T>(input, rows, count, [out, folded](uint64 r, uint64 h) { out[r] = folded ^ h; });
        return;
    }
    hashRows<T>(input, rows, count, [out](uint64 r, uint64 h) { out[r] = h ^ (out[r] * HASH_MULTIPLIER); });
}

// Instantiates KERNEL for the input's storage type; false for a type without a hash.
template <template <class> class KERNEL>
bool dispatchByType(Vector& input, Vector& output, const SelectionVector* rows, uint64 count) {
    return visitValueStorage(input.getType().getPhysicalType(), [&](auto element) {
        KERNEL<decltype(element)>::run(input, output, rows, count);
    });
}

template <class T>
struct HashKernel {
    static void run(Vector& input, Vector& result, const SelectionVector* rows, uint64 count) {
        hashTyped<T>(input, result, rows, count);
    }
};

template <class T>
struct CombineKernel {
    static void run(Vector& input, Vector& hashes, const SelectionVector* rows, uint64 count) {
        combineTyped<T>(hashes, input, rows, count);
    }
};

// Hashes are 8-byte values written into the vector's own storage: any other target would be
// overrun or missing.
void checkHashVector(const Vector& hashes) {
    if (hashes.getType().getPhysicalType() != PhysicalType::UBIGINT) {
        ErrorHandler::errorGeneric("Row hashes need a vector of storage type UBIGINT, not " +
                                   physicalTypeToString(hashes.getType().getPhysicalType()));
    }
    if (hashes.getData() == nullptr) {
        ErrorHandler::errorGeneric("Row hashes need a vector with storage");
    }
}

void hashInto(Vector& input, Vector& result, const SelectionVector* rows, uint64 count) {
    checkHashVector(result);
    if (!dispatchByType<HashKernel>(input, result, rows, count)) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_HASH);
    }
}

void combineInto(Vector& hashes, Vector& input, const SelectionVector* rows, uint64 count) {
    checkHashVector(hashes);
    if (!dispatchByType<CombineKernel>(input, hashes, rows, count)) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_COMBINE);
    }
}

} // namespace

void VectorOperations::hash(Vector& input, Vector& result, uint64 count) { hashInto(input, result, nullptr, count); }

void VectorOperations::hash(Vector& input, Vector& result, const SelectionVector& sel, uint64 count) {
    hashInto(input, result, &sel, count);
}

void VectorOperations::combineHash(Vector& hashes, Vector& input, uint64 count) {
    combineInto(hashes, input, nullptr, count);
}

void VectorOperations::combineHash(Vector& hashes, Vector& input, const SelectionVector& sel, uint64 count) {
    combineInto(hashes, input, &sel, count);
}

} // namespace orvane
