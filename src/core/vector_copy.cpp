#include <algorithm>

#include "core/error_handler.hpp"
#include "core/string_vector.hpp"
#include "core/vector.hpp"
#include "core/vector_kinds.hpp"
#include "core/vector_operations.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

constexpr const char* UNIMPLEMENTED_KIND = "Error: unimplemented vector type for VectorOperations::Copy";
constexpr const char* UNIMPLEMENTED_TYPE = "Unimplemented type for copy!";

// Which rows one element copy moves: the k-th row (k < n) reads source position
// sel(sourceOffset + k), or position 0 of a CONSTANT source, and lands in target row
// targetSel(targetOffset + k).
struct CopyRun {
    const SelectionVector& sel;
    const SelectionVector* targetSel;
    uint64 sourceOffset;
    uint64 targetOffset;
    uint64 n;
    bool constantSource;

    uint64 sourcePosition(uint64 k) const { return constantSource ? 0 : sel.getIndex(sourceOffset + k); }
    uint64 targetRow(uint64 k) const {
        return targetSel == nullptr ? targetOffset + k : targetSel->getIndex(targetOffset + k);
    }
};

// Copies the values of one run; `place` turns a source value into what the target stores.
template <class T, class PLACE>
void copyValues(const T* source, T* target, const CopyRun& run, PLACE&& place) {
    if (run.constantSource) {
        const T& value = source[0];
        for (uint64 k = 0; k < run.n; k++) {
            target[run.targetRow(k)] = place(value);
        }
    } else if (run.targetSel == nullptr) {
        T* out = target + run.targetOffset;
        for (uint64 k = 0; k < run.n; k++) {
            out[k] = place(source[run.sel.getIndex(run.sourceOffset + k)]);
        }
    } else {
        for (uint64 k = 0; k < run.n; k++) {
            target[run.targetRow(k)] = place(source[run.sourcePosition(k)]);
        }
    }
}

template <class T>
void copyTyped(const Vector& source, Vector& target, const CopyRun& run) {
    auto* from = reinterpret_cast<const T*>(source.getData());
    auto* to = reinterpret_cast<T*>(target.getData());
    if constexpr (std::is_same_v<T, OrvaString>) {
        // The target owns copies of long strings: it never points into the source's heap.
        copyValues(from, to, run, [&target](const OrvaString& text) { return StringVector::addString(target, text); });
    } else {
        copyValues(from, to, run, [](const T& value) { return value; });
    }
}

bool isCopyableType(PhysicalType type) {
    return isNumericStorage(type) || type == PhysicalType::STRING;
}

void copyByType(const Vector& source, Vector& target, const CopyRun& run) {
    const bool copied = visitValueStorage(source.getType().getPhysicalType(), [&](auto element) {
        copyTyped<decltype(element)>(source, target, run);
    });
    if (!copied) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_TYPE);
    }
}

void copyValidity(const Vector& source, Vector& target, const CopyRun& run) {
    const ValidityMask& from = source.validity();
    ValidityMask& to = target.validity();
    if (!from.hasWords() && !to.hasWords()) {
        return;
    }
    uint64 rowsNeeded = run.targetOffset + run.n;
    if (run.targetSel != nullptr) {
        rowsNeeded = 0;
        for (uint64 k = 0; k < run.n; k++) {
            rowsNeeded = std::max(rowsNeeded, run.targetRow(k) + 1);
        }
    }
    to.ensureWritable(rowsNeeded);
    for (uint64 k = 0; k < run.n; k++) {
        if (from.rowIsValid(run.sourcePosition(k))) {
            to.setValidUnsafe(run.targetRow(k));
        } else {
            to.setInvalidUnsafe(run.targetRow(k));
        }
    }
}

// The copy from a FLAT or CONSTANT source.
void copyElements(const Vector& source, Vector& target, const SelectionVector& sel, const SelectionVector* targetSel,
                  uint64 sourceCount, uint64 sourceOffset, uint64 targetOffset) {
    if (sourceOffset >= sourceCount) {
        return;
    }
    uint64 n = sourceCount - sourceOffset;
    PhysicalType type = source.getType().getPhysicalType();
    if (!isCopyableType(type)) {
        ErrorHandler::errorNotImplemented(UNIMPLEMENTED_TYPE);
    }
    if (target.getType().getPhysicalType() != type) {
        ErrorHandler::errorGeneric("Cannot copy rows of storage type " + physicalTypeToString(type) +
                                   " into a vector of storage type " +
                                   physicalTypeToString(target.getType().getPhysicalType()));
    }
    VectorType targetKind = target.getVectorType();
    bool oneRowIntoConstant = targetKind == VectorType::CONSTANT && n == 1;
    if ((targetKind != VectorType::FLAT && !oneRowIntoConstant) || target.getData() == nullptr) {
        // Any other target has no room for the rows: writing would corrupt shared buffers.
        ErrorHandler::errorGeneric("Cannot copy " + std::to_string(n) +
                                   " rows into a vector without storage, or one that is neither flat nor a "
                                   "constant receiving one row");
    }
    if (oneRowIntoConstant) {
        target.setVectorType(VectorType::FLAT);
        targetOffset = 0;
    }
    CopyRun run{sel, targetSel, sourceOffset, targetOffset, n, source.getVectorType() == VectorType::CONSTANT};
    copyByType(source, target, run);
    copyValidity(source, target, run);
    target.setVectorType(targetKind);
}

// A FLAT vector of the source's storage type holding its sequence values. Without a
// selection rows 0 .. count - 1 are written, with one only the rows it names.
Vector materializeSequence(const Vector& source, const SelectionVector* sel, uint64 count) {
    PhysicalType type = source.getType().getPhysicalType();
    uint64 rowsNeeded = count;
    if (sel != nullptr) {
        rowsNeeded = 0;
        for (uint64 i = 0; i < count; i++) {
            rowsNeeded = std::max(rowsNeeded, sel->getIndex(i) + 1);
        }
    }
    Vector expanded(LogicalType(type, physicalTypeToLogicalType(type)), std::max(rowsNeeded, STANDARD_VECTOR_SIZE));
    if (source.getVectorType() == VectorType::SEQUENCE) {
        int64 start = 0;
        int64 increment = 0;
        SequenceVector::getSequence(source, start, increment);
        if (sel == nullptr) {
            VectorOperations::generateSequence(expanded, count, start, increment);
        } else {
            VectorOperations::generateSequence(expanded, count, *sel, start, increment);
        }
    } else {
        int64 start = 0;
        int64 offset = 0;
        int64 repeat = 0;
        int64 end = 0;
        CircularSequenceVector::getSequence(source, start, offset, repeat, end);
        if (sel == nullptr) {
            VectorOperations::generateSequence(expanded, count, start, offset, repeat, end);
        } else {
            VectorOperations::generateSequence(expanded, count, *sel, start, offset, repeat, end);
        }
    }
    return expanded;
}

} // namespace

void VectorOperations::copy(const Vector& source, Vector& target, uint64 sourceCount, uint64 sourceOffset,
                            uint64 targetOffset) {
    const SelectionVector& identity = FlatVector::INCREMENTAL_SELECTION_VECTOR;
    switch (source.getVectorType()) {
    case VectorType::FLAT:
    case VectorType::CONSTANT:
        // A CONSTANT source reads its row 0 for every position, whatever the selection says.
        return copy(source, target, identity, nullptr, sourceCount, sourceOffset, targetOffset);
    case VectorType::DICTIONARY:
        return copy(DictionaryVector::child(source), target, DictionaryVector::selVector(source), nullptr,
                    sourceCount, sourceOffset, targetOffset);
    case VectorType::SEQUENCE:
    case VectorType::CIRCULAR_SEQUENCE: {
        if (sourceOffset >= sourceCount) {
            return;
        }
        Vector expanded = materializeSequence(source, nullptr, sourceCount);
        return copy(expanded, target, identity, nullptr, sourceCount, sourceOffset, targetOffset);
    }
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_KIND);
    }
}

void VectorOperations::copy(const Vector& source, Vector& target, const SelectionVector& sel, uint64 sourceCount,
                            uint64 sourceOffset, uint64 targetOffset) {
    copy(source, target, sel, nullptr, sourceCount, sourceOffset, targetOffset);
}

void VectorOperations::copy(const Vector& source, Vector& target, const SelectionVector& sel,
                            const SelectionVector* targetSel, uint64 sourceCount, uint64 sourceOffset,
                            uint64 targetOffset) {
    switch (source.getVectorType()) {
    case VectorType::FLAT:
    case VectorType::CONSTANT:
        return copyElements(source, target, sel, targetSel, sourceCount, sourceOffset, targetOffset);
    case VectorType::DICTIONARY: {
        const SelectionVector& dictionarySel = DictionaryVector::selVector(source);
        const Vector& child = DictionaryVector::child(source);
        if (sel.isIdentity()) {
            return copy(child, target, dictionarySel, targetSel, sourceCount, sourceOffset, targetOffset);
        }
        SelectionVector merged(dictionarySel.slice(sel, sourceCount));
        return copy(child, target, merged, targetSel, sourceCount, sourceOffset, targetOffset);
    }
    case VectorType::SEQUENCE:
    case VectorType::CIRCULAR_SEQUENCE: {
        if (sourceOffset >= sourceCount) {
            return;
        }
        Vector expanded = materializeSequence(source, &sel, sourceCount);
        return copy(expanded, target, sel, targetSel, sourceCount, sourceOffset, targetOffset);
    }
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_KIND);
    }
}

} // namespace orvane
