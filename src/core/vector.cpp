#include "core/vector.hpp"

#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "core/error_handler.hpp"
#include "core/sequence_value.hpp"
#include "core/string_vector.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {

namespace {

constexpr const char* TYPE_ACCESS_ERROR = "Unimplemented type access";
constexpr const char* SEQUENCE_WRITE_ERROR = "Unimplemented set type on constant";

bool isSequence(VectorType type) {
    return type == VectorType::SEQUENCE || type == VectorType::CIRCULAR_SEQUENCE;
}

// The pattern of row `row` of a SEQUENCE or CIRCULAR_SEQUENCE vector.
uint64 sequenceBits(const Vector& vector, uint64 row) {
    if (vector.getVectorType() == VectorType::SEQUENCE) {
        LinearSequence sequence{};
        SequenceVector::getSequence(vector, sequence.start, sequence.increment);
        return sequence.bits(row);
    }
    CircularSequence sequence{};
    CircularSequenceVector::getSequence(vector, sequence.start, sequence.offset, sequence.repeat, sequence.end);
    return sequence.bits(row);
}

// Writes land in one value slot: a sequence has none, a constant only its first.
void checkWritableRow(const Vector& vector, uint64 row) {
    if (isSequence(vector.getVectorType())) {
        ErrorHandler::errorNotImplemented(SEQUENCE_WRITE_ERROR);
    }
    if (vector.getVectorType() == VectorType::CONSTANT && row != 0) {
        ErrorHandler::errorGeneric("Only row 0 of a CONSTANT vector can be written, not row " + std::to_string(row));
    }
}

// A non-NULL value must be of the vector's storage type: storing the raw bits of another
// type would change the number silently.
void checkStorable(const LogicalType& type, const Value& value) {
    if (!value.isNull() && value.getPhysicalType() != type.getPhysicalType()) {
        ErrorHandler::errorGeneric("Cannot store a " + physicalTypeToString(value.getPhysicalType()) +
                                   " value in a vector of type " + type.toString());
    }
}

// The value a NULL slot is filled with: the smallest signed value, unsigned 0, a quiet NaN.
template <class T>
T nullFiller() {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<float>(uint32(0x7fc00000));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<double>(uint64(0x7ff8000000000000));
    } else {
        return std::numeric_limits<T>::min();
    }
}

} // namespace

Vector::Vector(LogicalType type, uint64 capacity)
    : vectorType_(VectorType::FLAT), type_(std::move(type)), data_(nullptr) {
    initialize(false, capacity);
}

Vector::Vector(LogicalType type, bool create, bool zero, uint64 capacity)
    : vectorType_(VectorType::FLAT), type_(std::move(type)), data_(nullptr) {
    if (create) {
        initialize(zero, capacity);
    }
}

Vector::Vector(LogicalType type, data_ptr_t data)
    : vectorType_(VectorType::FLAT), type_(std::move(type)), data_(data) {}

Vector::Vector(const Value& value)
    : vectorType_(VectorType::FLAT),
      type_(value.getPhysicalType(), physicalTypeToLogicalType(value.getPhysicalType())),
      data_(nullptr) {
    reference(value);
}

Vector::Vector(Vector& other) : vectorType_(VectorType::FLAT), data_(nullptr) { reference(other); }

Vector::Vector(Vector&& other) noexcept
    : vectorType_(other.vectorType_),
      type_(std::move(other.type_)),
      data_(other.data_),
      buffer_(std::move(other.buffer_)),
      auxiliary_(std::move(other.auxiliary_)),
      validityMask_(std::move(other.validityMask_)) {
    other.data_ = nullptr;
    other.validityMask_.setAllValid();
}

Vector::Vector(Vector& other, const SelectionVector& sel, uint64 count)
    : vectorType_(VectorType::FLAT), data_(nullptr) {
    slice(other, sel, count);
}

Vector::Vector(Vector& other, uint64 offset) : vectorType_(VectorType::FLAT), data_(nullptr) { slice(other, offset); }

Vector& Vector::operator=(Vector&& other) noexcept {
    if (this != &other) {
        vectorType_ = other.vectorType_;
        type_ = std::move(other.type_);
        data_ = other.data_;
        buffer_ = std::move(other.buffer_);
        auxiliary_ = std::move(other.auxiliary_);
        validityMask_ = std::move(other.validityMask_);
        other.data_ = nullptr;
        other.validityMask_.setAllValid();
    }
    return *this;
}

Vector::~Vector() = default;

ValidityMask& Vector::validity() {
    Vector* vector = this;
    while (vector->vectorType_ == VectorType::DICTIONARY) {
        vector = &DictionaryVector::child(*vector);
    }
    return vector->validityMask_;
}

const ValidityMask& Vector::validity() const { return const_cast<Vector*>(this)->validity(); }

const Vector& Vector::resolve(uint64& row) const {
    const Vector* vector = this;
    while (vector->vectorType_ == VectorType::DICTIONARY) {
        row = DictionaryVector::selVector(*vector).getIndex(row);
        vector = &DictionaryVector::child(*vector);
    }
    return *vector;
}

Vector& Vector::resolve(uint64& row) { return const_cast<Vector&>(std::as_const(*this).resolve(row)); }

uint64 Vector::typeSize() const {
    PhysicalType physical = type_.getPhysicalType();
    return physical == PhysicalType::STRING || typeIsConstantSize(physical) ? getPhysicalTypeSize(physical) : 0;
}

void Vector::allocate(uint64 capacity) {
    buffer_ = VectorDataMngr::createPlain(capacity * typeSize());
    data_ = buffer_->getData();
}

void Vector::reference(Vector& other) {
    vectorType_ = other.vectorType_;
    type_ = other.type_;
    data_ = other.data_;
    buffer_ = other.buffer_;
    auxiliary_ = other.auxiliary_;
    validityMask_ = other.validityMask_;
}

void Vector::reference(const Value& value) {
    checkStorable(type_, value);
    vectorType_ = VectorType::CONSTANT;
    auxiliary_.reset();
    allocate(1);
    validityMask_.setAllValid();
    setValue(0, value);
}

void Vector::slice(Vector& other, uint64 offset) {
    if (other.vectorType_ == VectorType::CONSTANT) {
        reference(other);
        return;
    }
    if (other.vectorType_ != VectorType::FLAT) {
        ErrorHandler::errorNotImplemented("Slicing from a row offset needs a FLAT or CONSTANT vector");
    }
    // Held apart because other may be this vector.
    ValidityMask sourceMask = other.validityMask_;
    reference(other);
    if (data_ != nullptr) {
        data_ += offset * typeSize();
    }
    if (sourceMask.hasWords()) {
        // Every row that has a bit in the source keeps it, also past the first 1024.
        uint64 capacity = sourceMask.capacity();
        validityMask_.slice(sourceMask, offset, offset < capacity ? capacity - offset : 0);
    }
}

void Vector::slice(Vector& other, const SelectionVector& sel, uint64 count) {
    reference(other);
    slice(sel, count);
}

void Vector::swap(Vector& other) {
    std::swap(vectorType_, other.vectorType_);
    std::swap(type_, other.type_);
    std::swap(data_, other.data_);
    std::swap(buffer_, other.buffer_);
    std::swap(auxiliary_, other.auxiliary_);
    std::swap(validityMask_, other.validityMask_);
}

void Vector::initialize(bool zero, uint64 capacity) {
    auxiliary_.reset();
    allocate(capacity);
    if (zero) {
        std::memset(data_, 0, capacity * typeSize());
    }
    validityMask_.setAllValid();
}

void Vector::resize(uint64 count, uint64 capacity) {
    if (vectorType_ != VectorType::FLAT) {
        ErrorHandler::errorNotImplemented("Only a FLAT vector can be resized");
    }
    if (count > capacity) {
        ErrorHandler::errorGeneric("Cannot keep " + std::to_string(count) + " rows in a vector resized to " +
                                   std::to_string(capacity));
    }
    data_ptr_t previous = data_;
    auto keepAlive = buffer_;
    allocate(capacity);
    if (count > 0 && previous != nullptr) {
        std::memcpy(data_, previous, count * typeSize());
    }
    if (validityMask_.hasWords()) {
        validityMask_.ensureWritable(capacity);
    }
}

void Vector::sequence(int64 start, int64 increment) {
    vectorType_ = VectorType::SEQUENCE;
    auxiliary_.reset();
    buffer_ = VectorDataMngr::createPlain(2 * sizeof(int64));
    int64 parameters[] = {start, increment};
    std::memcpy(buffer_->getData(), parameters, sizeof(parameters));
    // A sequence has no NULLs: stale bits would come back when it is materialised.
    validityMask_.setAllValid();
}

void Vector::sequence(int64 start, int64 offset, int64 repeat, int64 end) {
    vectorType_ = VectorType::CIRCULAR_SEQUENCE;
    auxiliary_.reset();
    buffer_ = VectorDataMngr::createPlain(4 * sizeof(int64));
    int64 parameters[] = {start, offset, repeat, end};
    std::memcpy(buffer_->getData(), parameters, sizeof(parameters));
    validityMask_.setAllValid();
}

Value Vector::getValue(uint64 row) const {
    const Vector& vector = resolve(row);
    PhysicalType physical = vector.type_.getPhysicalType();
    Value result;
    if (isSequence(vector.vectorType_)) {
        uint64 bits = sequenceBits(vector, row);
        bool known = visitNumericStorage(physical, [&](auto tag) {
            result = Value(sequenceElement<decltype(tag)>(bits));
        });
        if (!known) {
            ErrorHandler::errorNotImplemented(TYPE_ACCESS_ERROR);
        }
        return result;
    }
    if (vector.vectorType_ == VectorType::CONSTANT) {
        row = 0;
    }
    if (!vector.validityMask_.rowIsValid(row)) {
        return Value::null();
    }
    if (physical == PhysicalType::STRING) {
        return Value(reinterpret_cast<const OrvaString*>(vector.data_)[row]);
    }
    bool known = visitNumericStorage(physical, [&](auto tag) {
        result = Value(reinterpret_cast<const decltype(tag)*>(vector.data_)[row]);
    });
    if (!known) {
        ErrorHandler::errorNotImplemented(TYPE_ACCESS_ERROR);
    }
    return result;
}

void Vector::setValue(uint64 row, const Value& value) {
    Vector& vector = resolve(row);
    checkWritableRow(vector, row);
    if (value.isNull()) {
        vector.writeNullFill(row);
        vector.validityMask_.setInvalid(row);
        return;
    }
    checkStorable(vector.type_, value);
    PhysicalType physical = vector.type_.getPhysicalType();
    if (physical == PhysicalType::STRING) {
        OrvaString text = StringVector::addString(vector, value.getValueUnsafe<std::string>());
        reinterpret_cast<OrvaString*>(vector.data_)[row] = text;
    } else {
        bool known = visitNumericStorage(physical, [&](auto tag) {
            using T = decltype(tag);
            reinterpret_cast<T*>(vector.data_)[row] = value.getValueUnsafe<T>();
        });
        if (!known) {
            ErrorHandler::errorNotImplemented(TYPE_ACCESS_ERROR);
        }
    }
    vector.validityMask_.setValid(row);
}

void Vector::writeNullFill(uint64 row) {
    Vector& vector = resolve(row);
    checkWritableRow(vector, row);
    PhysicalType physical = vector.type_.getPhysicalType();
    if (physical == PhysicalType::STRING) {
        // An inline string of the single byte 0x80; the rest of the slot is left as it was.
        auto& text = reinterpret_cast<OrvaString*>(vector.data_)[row];
        text.inlined[0] = static_cast<char>(0x80);
        text.inlined[1] = '\0';
        text.length = 1;
        return;
    }
    bool known = visitNumericStorage(physical, [&](auto tag) {
        using T = decltype(tag);
        reinterpret_cast<T*>(vector.data_)[row] = nullFiller<T>();
    });
    if (!known) {
        ErrorHandler::errorNotImplemented("Unimplemented type for null fill");
    }
}

bool Vector::rowIsValid(uint64 row) const {
    const Vector& vector = resolve(row);
    if (isSequence(vector.vectorType_)) {
        return true;
    }
    return vector.validityMask_.rowIsValid(vector.vectorType_ == VectorType::CONSTANT ? 0 : row);
}

void Vector::setValid(uint64 row) {
    Vector& vector = resolve(row);
    vector.validityMask_.setValid(vector.vectorType_ == VectorType::CONSTANT ? 0 : row);
}

void Vector::setInvalid(uint64 row) {
    Vector& vector = resolve(row);
    if (isSequence(vector.vectorType_)) {
        ErrorHandler::errorNotImplemented(SEQUENCE_WRITE_ERROR);
    }
    vector.validityMask_.setInvalid(vector.vectorType_ == VectorType::CONSTANT ? 0 : row);
}

std::string Vector::toString() const {
    std::string text = "Vector type(" + std::to_string(static_cast<int>(vectorType_)) + "), " + type_.toString() + " [";
    if (vectorType_ == VectorType::CONSTANT) {
        text += getValue(0).toString();
    }
    return text + "]";
}

std::string Vector::toString(uint64 count) const {
    std::string text = "Vector type(" + std::to_string(static_cast<int>(vectorType_)) + "), " + type_.toString() + "[";
    if (data_ == nullptr) {
        return text + " NULL ]";
    }
    if (vectorType_ == VectorType::CONSTANT) {
        text += getValue(0).toString();
    } else {
        for (uint64 row = 0; row < count; row++) {
            text += getValue(row).toString() + ", ";
        }
    }
    return text + "]";
}

} // namespace orvane
