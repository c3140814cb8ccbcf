#include <algorithm>
#include <cstring>

#include "core/error_handler.hpp"
#include "core/sel_cache.hpp"
#include "core/sequence_value.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"

namespace orvane {

namespace {

constexpr const char* NORMALIFY_ERROR = "Vector::normalify not implemented";

// Writes count copies of the element at source into target.
template <class T>
void repeatElement(const_data_ptr_t source, data_ptr_t target, uint64 count) {
    T element;
    std::memcpy(&element, source, sizeof(T));
    std::fill_n(reinterpret_cast<T*>(target), count, element);
}

void repeatElement(const_data_ptr_t source, data_ptr_t target, uint64 width, uint64 count) {
    switch (width) {
    case 1: repeatElement<uint8>(source, target, count); break;
    case 2: repeatElement<uint16>(source, target, count); break;
    case 4: repeatElement<uint32>(source, target, count); break;
    case 8: repeatElement<uint64>(source, target, count); break;
    case sizeof(OrvaString): repeatElement<OrvaString>(source, target, count); break;
    default: ErrorHandler::errorNotImplemented(NORMALIFY_ERROR);
    }
}

} // namespace

void Vector::slice(const SelectionVector& sel, uint64 count) {
    switch (vectorType_) {
    case VectorType::CONSTANT: return;
    case VectorType::DICTIONARY:
        // Vectors that shared the old selection keep it.
        buffer_ = std::make_shared<DictionaryDataMngr>(DictionaryVector::selVector(*this).slice(sel, count));
        return;
    default: {
        Vector child(*this);
        vectorType_ = VectorType::DICTIONARY;
        buffer_ = std::make_shared<DictionaryDataMngr>(sel);
        auxiliary_ = std::make_shared<VectorChildDataMngr>(std::move(child));
        validityMask_.setAllValid();
        return;
    }
    }
}

void Vector::slice(const SelectionVector& sel, uint64 count, SelCache& cache) {
    if (vectorType_ != VectorType::DICTIONARY) {
        slice(sel, count);
        return;
    }
    const sel_t* key = DictionaryVector::selVector(*this).data();
    auto cached = cache.cache.find(key);
    if (cached != cache.cache.end()) {
        auto& merged = static_cast<const DictionaryDataMngr&>(*cached->second);
        buffer_ = std::make_shared<DictionaryDataMngr>(merged.getSelVector());
        return;
    }
    slice(sel, count);
    cache.cache[key] = buffer_;
}

void Vector::normalify(uint64 count) {
    uint64 capacity = std::max(count, STANDARD_VECTOR_SIZE);
    switch (vectorType_) {
    case VectorType::FLAT: return;
    case VectorType::CONSTANT: {
        bool valid = validityMask_.rowIsValid(0);
        auto constant = buffer_;
        const_data_ptr_t element = data_;
        allocate(capacity);
        repeatElement(element, data_, typeSize(), count);
        vectorType_ = VectorType::FLAT;
        validityMask_.setAllValid();
        if (!valid) {
            validityMask_.setAllInvalid(count);
        }
        return;
    }
    case VectorType::DICTIONARY: {
        // The flat copy keeps the logical type: a DATE stays a DATE, a DECIMAL its scale.
        Vector flat(type_, capacity);
        VectorOperations::copy(*this, flat, count, 0, 0);
        reference(flat);
        return;
    }
    case VectorType::SEQUENCE: {
        checkSequenceStorage(type_.getPhysicalType());
        int64 start, increment;
        SequenceVector::getSequence(*this, start, increment);
        allocate(capacity);
        VectorOperations::generateSequence(*this, count, start, increment);
        return;
    }
    case VectorType::CIRCULAR_SEQUENCE: {
        checkSequenceStorage(type_.getPhysicalType());
        int64 start, offset, repeat, end;
        CircularSequenceVector::getSequence(*this, start, offset, repeat, end);
        allocate(capacity);
        VectorOperations::generateSequence(*this, count, start, offset, repeat, end);
        return;
    }
    default: ErrorHandler::errorNotImplemented(NORMALIFY_ERROR);
    }
}

void Vector::normalify(const SelectionVector& sel, uint64 count) {
    switch (vectorType_) {
    case VectorType::FLAT: return;
    case VectorType::SEQUENCE:
    case VectorType::CIRCULAR_SEQUENCE: break;
    default: ErrorHandler::errorNotImplemented(NORMALIFY_ERROR);
    }
    checkSequenceStorage(type_.getPhysicalType());
    // Room for every position the selection names, never less than a chunk.
    uint64 capacity = STANDARD_VECTOR_SIZE;
    for (uint64 i = 0; i < count; i++) {
        capacity = std::max(capacity, sel.getIndex(i) + 1);
    }
    if (vectorType_ == VectorType::SEQUENCE) {
        int64 start, increment;
        SequenceVector::getSequence(*this, start, increment);
        allocate(capacity);
        VectorOperations::generateSequence(*this, count, sel, start, increment);
    } else {
        int64 start, offset, repeat, end;
        CircularSequenceVector::getSequence(*this, start, offset, repeat, end);
        allocate(capacity);
        VectorOperations::generateSequence(*this, count, sel, start, offset, repeat, end);
    }
}

void Vector::orrify(uint64 count, VectorData& out) {
    switch (vectorType_) {
    case VectorType::CONSTANT:
        out.sel = &ConstantVector::zeroSelectionVector(count, out.ownedSel);
        out.data = data_;
        out.validity = &validityMask_;
        return;
    case VectorType::DICTIONARY: {
        const SelectionVector& sel = DictionaryVector::selVector(*this);
        Vector* child = &DictionaryVector::child(*this);
        if (child->vectorType_ != VectorType::FLAT) {
            // The former child may be shared: materialise a reference to it instead.
            Vector materialised(*child);
            materialised.normalify(sel, count);
            auxiliary_ = std::make_shared<VectorChildDataMngr>(std::move(materialised));
            child = &DictionaryVector::child(*this);
        }
        out.sel = &sel;
        out.data = child->data_;
        out.validity = &child->validityMask_;
        return;
    }
    default:
        normalify(count);
        out.sel = &FlatVector::INCREMENTAL_SELECTION_VECTOR;
        out.data = data_;
        out.validity = &validityMask_;
        return;
    }
}

} // namespace orvane
