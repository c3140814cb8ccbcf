#include "core/data_chunk.hpp"

#include <algorithm>

#include "core/vector_kinds.hpp"
#include "core/vector_operations.hpp"

namespace orvane {

namespace {

std::vector<LogicalType> canonicalTypes(const std::vector<PhysicalType>& types) {
    std::vector<LogicalType> result;
    result.reserve(types.size());
    for (PhysicalType type : types) {
        result.emplace_back(type, physicalTypeToLogicalType(type));
    }
    return result;
}

// Marks the converted rows NULL where the source rows are. Rows that the conversion itself
// made NULL stay NULL, so the source's NULLs are added, never copied over.
void addSourceNulls(const Vector& source, Vector& target, uint64 count) {
    ValidityMask& nulls = target.validity();
    switch (source.getVectorType()) {
    case VectorType::FLAT:
    case VectorType::CONSTANT: nulls.combine(source.validity(), count); return;
    case VectorType::DICTIONARY: {
        const Vector& child = DictionaryVector::child(source);
        if (child.getVectorType() == VectorType::FLAT && child.validity().hasWords()) {
            ValidityMask gathered;
            gathered.gatherFrom(child.validity(), DictionaryVector::selVector(source), count);
            nulls.combine(gathered, count);
        }
        return;
    }
    default:
        // Sequences have no NULL rows.
        return;
    }
}

} // namespace

DataChunk::DataChunk(DataChunk&& other) noexcept
    : columns(std::move(other.columns)), count(other.count), capacity(other.capacity) {
    other.columns.clear();
    other.count = 0;
    other.capacity = 0;
}

DataChunk& DataChunk::operator=(DataChunk&& other) noexcept {
    if (this != &other) {
        columns = std::move(other.columns);
        count = other.count;
        capacity = other.capacity;
        other.columns.clear();
        other.count = 0;
        other.capacity = 0;
    }
    return *this;
}

void DataChunk::appendColumns(const std::vector<LogicalType>& types, const std::set<uint64>* withStorage) {
    capacity = STANDARD_VECTOR_SIZE;
    columns.reserve(columns.size() + types.size());
    for (uint64 i = 0; i < types.size(); i++) {
        if (withStorage == nullptr || withStorage->count(i) > 0) {
            columns.emplace_back(types[i], STANDARD_VECTOR_SIZE);
        } else {
            columns.emplace_back(types[i], nullptr);
        }
    }
}

void DataChunk::initialize(const std::vector<LogicalType>& types) {
    appendColumns(types, nullptr);
}

void DataChunk::initialize(const std::vector<PhysicalType>& types) { initialize(canonicalTypes(types)); }

void DataChunk::initialize(const std::vector<LogicalType>& types, const std::set<uint64>& withStorage) {
    appendColumns(types, &withStorage);
}

void DataChunk::initializeEmpty(const std::vector<LogicalType>& types) {
    std::set<uint64> none;
    appendColumns(types, &none);
}

void DataChunk::initializeEmpty(const std::vector<PhysicalType>& types) { initializeEmpty(canonicalTypes(types)); }

void DataChunk::destroy() {
    columns.clear();
    count = 0;
    capacity = 0;
}

std::vector<LogicalType> DataChunk::getTypes() const {
    std::vector<LogicalType> types;
    types.reserve(columns.size());
    for (const Vector& column : columns) {
        types.push_back(column.getType());
    }
    return types;
}

void DataChunk::reference(DataChunk& other) {
    count = other.count;
    capacity = other.capacity;
    for (uint64 i = 0; i < other.columns.size(); i++) {
        columns[i].reference(other.columns[i]);
    }
}

void DataChunk::reference(DataChunk& other, const std::vector<uint64>& columnIndices) {
    count = other.count;
    capacity = other.capacity;
    for (uint64 i = 0; i < columnIndices.size(); i++) {
        columns[i].reference(other.columns[columnIndices[i]]);
    }
}

void DataChunk::initAndReference(DataChunk& other) {
    initializeEmpty(other.getTypes());
    reference(other);
}

void DataChunk::initAndReference(DataChunk& other, const std::vector<uint64>& columnIndices) {
    std::vector<LogicalType> types;
    types.reserve(columnIndices.size());
    for (uint64 index : columnIndices) {
        types.push_back(other.columns[index].getType());
    }
    initializeEmpty(types);
    reference(other, columnIndices);
}

std::unique_ptr<DataChunk> DataChunk::clone() {
    auto copy = std::make_unique<DataChunk>();
    copy->initAndReference(*this);
    return copy;
}

Value DataChunk::getValue(uint64 column, uint64 row) const { return columns[column].getValue(row); }

void DataChunk::setValue(uint64 column, uint64 row, const Value& value) { columns[column].setValue(row, value); }

void DataChunk::append(DataChunk& other) {
    if (other.count == 0) {
        return;
    }
    uint64 newCount = count + other.count;
    if (capacity < newCount) {
        resize(newCount);
    }
    for (uint64 i = 0; i < columns.size(); i++) {
        VectorOperations::copy(other.columns[i], columns[i], other.count, 0, count);
    }
    count = newCount;
}

void DataChunk::append(DataChunk& other, const SelectionVector& sel, uint64 selCount) {
    if (other.count == 0) {
        return;
    }
    uint64 newCount = count + selCount;
    if (capacity < newCount) {
        resize(newCount);
    }
    for (uint64 i = 0; i < columns.size(); i++) {
        VectorOperations::copy(other.columns[i], columns[i], sel, selCount, 0, count);
    }
    count = newCount;
}

void DataChunk::resize(uint64 newCapacity) {
    for (Vector& column : columns) {
        column.resize(count, newCapacity);
    }
    capacity = newCapacity;
}

void DataChunk::copy(DataChunk& other, uint64 offset) {
    uint64 rows = count - std::min(offset, count);
    if (other.capacity < rows) {
        other.resize(rows);
    }
    for (uint64 i = 0; i < columns.size(); i++) {
        VectorOperations::copy(columns[i], other.columns[i], count, offset, 0);
    }
    other.count = rows;
}

void DataChunk::copy(DataChunk& other, const SelectionVector& sel, uint64 sourceCount, uint64 offset) {
    uint64 rows = sourceCount - std::min(offset, sourceCount);
    if (other.capacity < rows) {
        other.resize(rows);
    }
    for (uint64 i = 0; i < columns.size(); i++) {
        VectorOperations::copy(columns[i], other.columns[i], sel, sourceCount, offset, 0);
    }
    other.count = rows;
}

void DataChunk::split(DataChunk& other, uint64 index) {
    if (index < columns.size()) {
        for (uint64 i = index; i < columns.size(); i++) {
            other.columns.push_back(std::move(columns[i]));
        }
        columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(index), columns.end());
    }
    other.count = count;
}

void DataChunk::slice(const SelectionVector& sel, uint64 selCount) {
    count = selCount;
    SelCache cache;
    for (Vector& column : columns) {
        column.slice(sel, selCount, cache);
    }
}

void DataChunk::sliceColumnInto(Vector& target, Vector& source, const SelectionVector& sel, uint64 selCount,
                                SelCache& cache) {
    if (source.getVectorType() == VectorType::DICTIONARY) {
        target.reference(source);
        target.slice(sel, selCount, cache);
    } else {
        target.slice(source, sel, selCount);
    }
}

void DataChunk::slice(DataChunk& other, const SelectionVector& sel, uint64 selCount, uint64 columnOffset) {
    count = selCount;
    SelCache cache;
    for (uint64 i = 0; i < other.columns.size(); i++) {
        sliceColumnInto(columns[columnOffset + i], other.columns[i], sel, selCount, cache);
    }
}

void DataChunk::slice(DataChunk& other, const SelectionVector& sel, uint64 selCount,
                      const std::vector<uint64>& columnIndices) {
    count = selCount;
    SelCache cache;
    for (uint64 i = 0; i < other.columns.size(); i++) {
        sliceColumnInto(columns[columnIndices[i]], other.columns[i], sel, selCount, cache);
    }
}

void DataChunk::reset() {
    if (columns.empty()) {
        return;
    }
    std::vector<LogicalType> types = getTypes();
    columns.clear();
    initialize(types);
    count = 0;
}

void DataChunk::reset(const std::vector<uint64>& columnIndices) {
    if (columns.empty()) {
        return;
    }
    std::vector<LogicalType> types = getTypes();
    columns.clear();
    initialize(types, std::set<uint64>(columnIndices.begin(), columnIndices.end()));
    count = 0;
}

void DataChunk::normalify() {
    for (Vector& column : columns) {
        column.normalify(count);
    }
}

std::unique_ptr<VectorData[]> DataChunk::orrify() {
    auto views = std::make_unique<VectorData[]>(columns.size());
    for (uint64 i = 0; i < columns.size(); i++) {
        columns[i].orrify(count, views[i]);
    }
    return views;
}

void DataChunk::hash(Vector& result) {
    if (columns.empty()) {
        return;
    }
    VectorOperations::hash(columns[0], result, count);
    for (uint64 i = 1; i < columns.size(); i++) {
        VectorOperations::combineHash(result, columns[i], count);
    }
}

void DataChunk::hash(Vector& result, const std::vector<uint64>& columnIndices) {
    if (columnIndices.empty()) {
        return;
    }
    VectorOperations::hash(columns[columnIndices[0]], result, count);
    for (uint64 i = 1; i < columnIndices.size(); i++) {
        VectorOperations::combineHash(result, columns[columnIndices[i]], count);
    }
}

void DataChunk::cast(const std::vector<LogicalType>& types) {
    for (uint64 i = 0; i < columns.size(); i++) {
        // Whole types are compared: a DECIMAL of another width or scale is converted too.
        if (columns[i].getType() == types[i]) {
            continue;
        }
        Vector converted(types[i], std::max(capacity, count));
        VectorOperations::cast(columns[i], converted, count);
        addSourceNulls(columns[i], converted, count);
        columns[i].reference(converted);
    }
}

void DataChunk::cast(DataChunk& other) {
    // A target sized for fewer rows than this chunk holds gets room for all of them.
    bool targetTooSmall = other.capacity < count;
    for (uint64 i = 0; i < columns.size(); i++) {
        Vector& target = other.columns[i];
        if (columns[i].getType() == target.getType()) {
            target.reference(columns[i]);
            continue;
        }
        if (targetTooSmall) {
            target.initialize(false, count);
        }
        // NULLs left from the target's earlier contents must not survive the conversion.
        target.validity().setAllValid();
        VectorOperations::cast(columns[i], target, count);
        addSourceNulls(columns[i], target, count);
    }
    if (targetTooSmall && other.columns.size() == columns.size()) {
        other.capacity = count;
    }
}

std::string DataChunk::toString() const {
    std::string text = "Chunk - [" + std::to_string(columns.size()) + " Columns]\n";
    for (const Vector& column : columns) {
        text += "- " + column.toString(count) + "\n";
    }
    return text;
}

} // namespace orvane
