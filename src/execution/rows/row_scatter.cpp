#include <limits>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/vector_storage_switch.hpp"
#include "execution/rows/row_cell.hpp"
#include "execution/rows/row_data_collection.hpp"
#include "execution/rows/row_layout.hpp"
#include "execution/rows/row_messages.hpp"
#include "execution/rows/row_operations.hpp"

namespace orvane {

namespace {

// The leading uint32 of every heap entry: its size, these bytes included.
constexpr uint64 HEAP_ENTRY_HEADER = sizeof(uint32);

// Row i of the call reads chunk row sel(i) and is written to the row at address sel(i).
struct ScatterTarget {
    data_ptr_t* rows;
    const SelectionVector& sel;
    uint64 count;

    data_ptr_t row(uint64 i) const { return rows[sel.getIndex(i)]; }
    uint64 source(const VectorData& data, uint64 i) const { return data.sel->getIndex(sel.getIndex(i)); }
};

bool sourceIsValid(const VectorData& data, uint64 element) {
    return data.validity == nullptr || data.validity->rowIsValid(element);
}

void scatterValidity(const ScatterTarget& target, VectorData columnData[], const RowLayout& layout) {
    // Up to eight columns share one validity byte: a plain store, not a memset call per row.
    if (layout.validityWidth == 1) {
        for (uint64 i = 0; i < target.count; i++) {
            *target.row(i) = 0xFF;
        }
    } else {
        for (uint64 i = 0; i < target.count; i++) {
            std::memset(target.row(i), 0xFF, layout.validityWidth);
        }
    }
    for (uint64 column = 0; column < layout.columnCount(); column++) {
        const VectorData& data = columnData[column];
        if (data.validity == nullptr || !data.validity->hasWords()) {
            continue;
        }
        const uint8 clearBit = static_cast<uint8>(~(1u << (column % 8)));
        for (uint64 i = 0; i < target.count; i++) {
            if (!sourceIsValid(data, target.source(data, i))) {
                target.row(i)[column / 8] &= clearBit;
            }
        }
    }
}

// Gives every row its heap entry and returns each row's write position inside it, just past
// the size field. The heap keeps its blocks pinned, so the build's own pins may go at once.
std::vector<data_ptr_t> scatterHeapEntries(const ScatterTarget& target, VectorData columnData[],
                                           const RowLayout& layout, RowDataCollection& heap) {
    if (!heap.keepsBlocksPinned()) {
        ErrorHandler::errorGeneric(SCATTER_HEAP_NOT_PINNED_ERROR);
    }
    std::vector<uint64> entrySizes(target.count, HEAP_ENTRY_HEADER);
    for (uint64 column = 0; column < layout.columnCount(); column++) {
        const PhysicalType type = layout.types[column].getPhysicalType();
        if (typeIsConstantSize(type)) {
            continue;
        }
        if (type != PhysicalType::STRING) {
            ErrorHandler::errorGeneric(SCATTER_VARIABLE_SIZE_TYPE_ERROR);
        }
        const VectorData& data = columnData[column];
        const auto* strings = reinterpret_cast<const OrvaString*>(data.data);
        for (uint64 i = 0; i < target.count; i++) {
            const uint64 element = target.source(data, i);
            if (sourceIsValid(data, element) && !strings[element].isInlined()) {
                entrySizes[i] += strings[element].getSize();
            }
        }
    }
    for (uint64 size : entrySizes) {
        if (size > std::numeric_limits<uint32>::max()) {
            ErrorHandler::errorGeneric(ROW_HEAP_ENTRY_TOO_LARGE_ERROR);
        }
    }
    std::vector<data_ptr_t> positions(target.count);
    heap.build(target.count, positions.data(), entrySizes.data(), nullptr);
    for (uint64 i = 0; i < target.count; i++) {
        storeCell(positions[i], target.row(i) + layout.heapPointerOffset);
        storeCell(static_cast<uint32>(entrySizes[i]), positions[i]);
        positions[i] += HEAP_ENTRY_HEADER;
    }
    return positions;
}

// NULL cells get zero bytes instead of whatever the vector holds at that position.
template <class T>
void scatterValues(const ScatterTarget& target, const VectorData& data, uint64 offset) {
    const auto* values = reinterpret_cast<const T*>(data.data);
    for (uint64 i = 0; i < target.count; i++) {
        const uint64 element = target.source(data, i);
        storeCell(sourceIsValid(data, element) ? values[element] : T{}, target.row(i) + offset);
    }
}

// A short string is stored whole in its cell; a long one is copied to the row's write
// position in its heap entry and the cell points there. Cells are built fresh, so no stray
// prefix or pointer bytes of the source reach the row.
void scatterStrings(const ScatterTarget& target, const VectorData& data, uint64 offset,
                    std::vector<data_ptr_t>& positions) {
    const auto* strings = reinterpret_cast<const OrvaString*>(data.data);
    for (uint64 i = 0; i < target.count; i++) {
        const uint64 element = target.source(data, i);
        OrvaString cell;
        if (sourceIsValid(data, element)) {
            const OrvaString& text = strings[element];
            if (text.isInlined()) {
                cell = OrvaString(text.getData(), text.getSize());
            } else {
                std::memcpy(positions[i], text.getData(), text.getSize());
                cell = OrvaString(reinterpret_cast<const char*>(positions[i]), text.getSize());
                positions[i] += text.getSize();
            }
        }
        storeCell(cell, target.row(i) + offset);
    }
}

} // namespace

void RowOperations::scatter(DataChunk& columns, VectorData columnData[], const RowLayout& layout, Vector& rows,
                            RowDataCollection& heap, const SelectionVector& sel, uint64 count) {
    if (count == 0) {
        return;
    }
    if (columns.columnCount() < layout.columnCount()) {
        ErrorHandler::errorGeneric(SCATTER_COLUMN_COUNT_ERROR);
    }
    for (uint64 column = 0; column < layout.columnCount(); column++) {
        if (columns.columns[column].getType().getPhysicalType() != layout.types[column].getPhysicalType()) {
            ErrorHandler::errorGeneric(SCATTER_COLUMN_TYPE_ERROR);
        }
    }
    const ScatterTarget target{rowAddresses(rows), sel, count};
    if (layout.validityWidth > 0) {
        scatterValidity(target, columnData, layout);
    }
    std::vector<data_ptr_t> positions;
    if (!layout.allConstantSize) {
        positions = scatterHeapEntries(target, columnData, layout, heap);
    }
    uint64 cellsEnd = layout.validityWidth;
    for (uint64 column = 0; column < layout.columnCount(); column++) {
        const PhysicalType type = layout.types[column].getPhysicalType();
        const uint64 offset = layout.offsets[column];
        const bool known = visitNumericStorage(type, [&](auto tag) {
            scatterValues<decltype(tag)>(target, columnData[column], offset);
        });
        if (!known) {
            if (type != PhysicalType::STRING) {
                ErrorHandler::errorNotImplemented(SCATTER_TYPE_ERROR);
            }
            scatterStrings(target, columnData[column], offset, positions);
        }
        cellsEnd = offset + getPhysicalTypeSize(type);
    }
    // The padding up to the aggregate states is zeroed too, so whole rows compare bytewise.
    if (layout.dataWidth > cellsEnd) {
        for (uint64 i = 0; i < count; i++) {
            std::memset(target.row(i) + cellsEnd, 0, layout.dataWidth - cellsEnd);
        }
    }
}

} // namespace orvane
