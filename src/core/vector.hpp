#pragma once

#include <memory>
#include <string>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "core/validity_mask.hpp"
#include "core/value.hpp"
#include "core/vector_data.hpp"
#include "core/vector_data_mngr.hpp"
#include "core/vector_kinds.hpp"

namespace orvane {

struct SelCache;

enum class VectorType : uint8 {
    FLAT = 0,               // row i at position i of data
    CONSTANT = 1,           // every row is position 0; bit 0 stands for all rows
    DICTIONARY = 2,         // row i is row sel(i) of a child vector
    SEQUENCE = 3,           // row i is start + increment * i
    CIRCULAR_SEQUENCE = 4,  // row i is start + ((i + offset) / repeat) mod (end - start + 1)
};

// One column of values of one LogicalType. Buffers are shared between vectors, so
// referencing, slicing and moving a vector never copy values; a write through one vector is
// seen by every vector sharing the buffer.
class Vector {
public:
    // A FLAT vector with a fresh buffer of capacity values, not zeroed, all rows valid.
    explicit Vector(LogicalType type, uint64 capacity = STANDARD_VECTOR_SIZE);
    // Without create: no buffer and a null data pointer.
    Vector(LogicalType type, bool create, bool zero, uint64 capacity = STANDARD_VECTOR_SIZE);
    // Over memory owned by the caller (null: a vector to be made to reference another).
    Vector(LogicalType type, data_ptr_t data);
    // A CONSTANT holding the value, typed by the value's storage type.
    explicit Vector(const Value& value);
    // A reference to other: both share buffers and validity words.
    Vector(Vector& other); // NOLINT: copying a vector is referencing it
    Vector(Vector&& other) noexcept;
    // A reference to other sliced by the selection.
    Vector(Vector& other, const SelectionVector& sel, uint64 count);
    // A FLAT or CONSTANT other from row offset on.
    Vector(Vector& other, uint64 offset);

    Vector& operator=(const Vector&) = delete;
    Vector& operator=(Vector&& other) noexcept;
    ~Vector();

    VectorType getVectorType() const { return vectorType_; }
    // Kernels writing a result use this to mark it FLAT or CONSTANT; nothing else changes.
    void setVectorType(VectorType type) { vectorType_ = type; }
    const LogicalType& getType() const { return type_; }
    data_ptr_t getData() const { return data_; }
    const std::shared_ptr<VectorDataMngr>& getBuffer() const { return buffer_; }
    // The StringDataMngr of a STRING vector, or the VectorChildDataMngr of a DICTIONARY.
    const std::shared_ptr<VectorDataMngr>& getAuxiliary() const { return auxiliary_; }
    void setAuxiliary(std::shared_ptr<VectorDataMngr> auxiliary) { auxiliary_ = std::move(auxiliary); }

    // The mask holding the NULLs of this vector's rows: for a DICTIONARY that of the first
    // non-dictionary child, indexed by the child's positions.
    ValidityMask& validity();
    const ValidityMask& validity() const;

    // This vector takes other's type, kind, data, buffers and validity words (shared).
    void reference(Vector& other);
    void reinterpret(Vector& other) { reference(other); }
    void referenceAndSetType(Vector& other) { reference(other); }
    // A CONSTANT holding the value in a fresh one-value buffer; the type is kept.
    void reference(const Value& value);
    // Reference to a FLAT or CONSTANT other from row offset on.
    void slice(Vector& other, uint64 offset);
    void slice(Vector& other, const SelectionVector& sel, uint64 count);
    void swap(Vector& other);

    // A fresh PLAIN buffer of capacity values; drops the string or child buffer.
    void initialize(bool zero = false, uint64 capacity = STANDARD_VECTOR_SIZE);
    // FLAT only: a fresh buffer of capacity values keeping the first count; string storage stays.
    void resize(uint64 count, uint64 capacity);

    void sequence(int64 start, int64 increment);
    void sequence(int64 start, int64 offset, int64 repeat, int64 end);

    // Reads and writes one row, following dictionaries. Values are typed by storage type.
    Value getValue(uint64 row) const;
    void setValue(uint64 row, const Value& value);
    // The filler of the storage type at position row of data; NULL itself lives only in the mask.
    void writeNullFill(uint64 row);
    bool rowIsValid(uint64 row) const;
    void setValid(uint64 row);
    void setInvalid(uint64 row);

    // Makes this vector a DICTIONARY view of its rows chosen by sel.
    void slice(const SelectionVector& sel, uint64 count);
    void slice(const SelectionVector& sel, uint64 count, SelCache& cache);
    // Makes the vector FLAT with its first count rows materialised.
    void normalify(uint64 count);
    // Materialises a sequence at the positions sel names.
    void normalify(const SelectionVector& sel, uint64 count);
    // A uniform view of the first count rows; sequences are materialised.
    void orrify(uint64 count, VectorData& out);

    std::string toString() const;
    std::string toString(uint64 count) const;

private:
    // The vector holding the row a DICTIONARY row names, and the row within it.
    const Vector& resolve(uint64& row) const;
    Vector& resolve(uint64& row);
    // A fresh PLAIN main buffer of capacity values that data points at.
    void allocate(uint64 capacity);
    uint64 typeSize() const;

    VectorType vectorType_;
    LogicalType type_;
    data_ptr_t data_;
    std::shared_ptr<VectorDataMngr> buffer_;
    std::shared_ptr<VectorDataMngr> auxiliary_;
    ValidityMask validityMask_;
};

// The child of a DICTIONARY vector, owned by its auxiliary buffer.
class VectorChildDataMngr : public VectorDataMngr {
public:
    explicit VectorChildDataMngr(Vector child)
        : VectorDataMngr(VectorDataMngrType::CHILD_BUFFER), child_(std::move(child)) {}

    Vector& getChild() { return child_; }

private:
    Vector child_;
};

} // namespace orvane
