#include "core/error_handler.hpp"
#include "core/string_vector.hpp"
#include "core/vector_kinds.hpp"
#include "core/vector_storage_switch.hpp"
#include "execution/rows/row_cell.hpp"
#include "execution/rows/row_layout.hpp"
#include "execution/rows/row_messages.hpp"
#include "execution/rows/row_operations.hpp"

namespace orvane {

namespace {

// Row rowSel(k) lands at result position resultSel(k).
struct GatherSource {
    data_ptr_t* rows;
    const SelectionVector& rowSel;
    const SelectionVector& resultSel;
    uint64 count;
    uint64 offset;

    const_data_ptr_t row(uint64 k) const { return rows[rowSel.getIndex(k)]; }
};

template <class T>
void gatherValues(const GatherSource& source, Vector& result) {
    auto* values = reinterpret_cast<T*>(result.getData());
    for (uint64 k = 0; k < source.count; k++) {
        values[source.resultSel.getIndex(k)] = loadCell<T>(source.row(k) + source.offset);
    }
}

// Long strings are copied into the result's own heap: the rows (and their heap entries) may
// be released while the result is still in use.
void gatherStrings(const GatherSource& source, Vector& result) {
    auto* strings = reinterpret_cast<OrvaString*>(result.getData());
    for (uint64 k = 0; k < source.count; k++) {
        const auto cell = loadCell<OrvaString>(source.row(k) + source.offset);
        strings[source.resultSel.getIndex(k)] = StringVector::addString(result, cell);
    }
}

void gatherColumn(const GatherSource& source, Vector& result, uint64 column, const char* typeError) {
    result.setVectorType(VectorType::FLAT);
    result.validity().setAllValid();
    const PhysicalType type = result.getType().getPhysicalType();
    const bool known = visitNumericStorage(type, [&](auto tag) { gatherValues<decltype(tag)>(source, result); });
    if (!known) {
        if (type != PhysicalType::STRING) {
            ErrorHandler::errorNotImplemented(typeError);
        }
        gatherStrings(source, result);
    }
    const uint64 validityByte = column / 8;
    const uint8 validityBit = uint8(1) << (column % 8);
    for (uint64 k = 0; k < source.count; k++) {
        if ((source.row(k)[validityByte] & validityBit) == 0) {
            result.validity().setInvalid(source.resultSel.getIndex(k));
        }
    }
}

} // namespace

void RowOperations::gather(Vector& rows, const SelectionVector& rowSel, Vector& result,
                           const SelectionVector& resultSel, uint64 count, uint64 columnOffset, uint64 columnIndex) {
    gatherColumn({rowAddresses(rows), rowSel, resultSel, count, columnOffset}, result, columnIndex,
                 GATHER_TYPE_ERROR);
}

void RowOperations::fullScanColumn(const RowLayout& layout, Vector& rows, Vector& result, uint64 count,
                                   uint64 columnIndex) {
    if (columnIndex >= layout.columnCount()) {
        ErrorHandler::errorGeneric(ROW_COLUMN_INDEX_ERROR);
    }
    const SelectionVector& identity = FlatVector::INCREMENTAL_SELECTION_VECTOR;
    gatherColumn({rowAddresses(rows), identity, identity, count, layout.offsets[columnIndex]}, result, columnIndex,
                 FULL_SCAN_TYPE_ERROR);
}

} // namespace orvane
