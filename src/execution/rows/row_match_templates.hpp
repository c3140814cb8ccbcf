#pragma once

#include <algorithm>
#include <type_traits>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "core/selection_vector.hpp"
#include "core/timestamp.hpp"
#include "core/types.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_storage_switch.hpp"
#include "execution/rows/key_equality.hpp"
#include "execution/rows/row_cell.hpp"
#include "execution/rows/row_layout.hpp"
#include "execution/rows/row_messages.hpp"

namespace orvane {

// How a NULL meets a NULL: join keys never match a NULL; grouping keys treat two NULLs as equal.
enum class NullMatch : uint8 { NEVER, NOT_DISTINCT };

// Candidates are narrowed in place, so every selection must own its indices.
inline void requireIndexArray(const SelectionVector& sel) {
    if (sel.isIdentity()) {
        ErrorHandler::errorGeneric(ROW_SELECTION_WITHOUT_INDICES_ERROR);
    }
}

// Candidate j is chunk position sel[j]; its row address has the same index.
struct PositionCandidates {
    SelectionVector& sel;

    uint64 probePosition(uint64 j) const { return sel.getIndex(j); }
    uint64 rowEntry(uint64 j) const { return sel.getIndex(j); }
    void keep(uint64 k, uint64 j) { sel.setIndex(k, sel.getIndex(j)); }
    void requireIndices() const { requireIndexArray(sel); }
};

// Pair j is chunk position probeSel[j] and row address entry rowSel[j]; survivors move in step.
struct PairCandidates {
    SelectionVector& probeSel;
    SelectionVector& rowSel;

    uint64 probePosition(uint64 j) const { return probeSel.getIndex(j); }
    uint64 rowEntry(uint64 j) const { return rowSel.getIndex(j); }
    void keep(uint64 k, uint64 j) {
        probeSel.setIndex(k, probeSel.getIndex(j));
        rowSel.setIndex(k, rowSel.getIndex(j));
    }
    void requireIndices() const {
        requireIndexArray(probeSel);
        requireIndexArray(rowSel);
    }
};

// One key column of one call: where its cells lie in the rows and the probe values.
struct KeyColumnPass {
    const VectorData& probe;
    data_ptr_t* rows;
    uint64 offset;
    uint64 column;
    SelectionVector* noMatch;
    uint64& noMatchCount;
};

// Narrows the first count candidates to those whose stored cell equals their probe value;
// survivors keep their order at the front, failures append their chunk position to noMatch.
// k never passes j, so every entry is read before it can be overwritten.
template <class STORED, class PROBE, NullMatch NULLS, class CANDIDATES, class EQUALITY>
uint64 matchKeyColumn(const KeyColumnPass& pass, CANDIDATES candidates, uint64 count, EQUALITY equality) {
    const auto* probeValues = reinterpret_cast<const PROBE*>(pass.probe.data);
    const SelectionVector& probeSel = *pass.probe.sel;
    const ValidityMask* mask = pass.probe.validity;
    const bool probeAllValid = mask == nullptr || !mask->hasWords();
    const uint64 validityByte = pass.column / 8;
    const uint8 validityBit = uint8(1) << (pass.column % 8);
    uint64 kept = 0;
    for (uint64 j = 0; j < count; j++) {
        const uint64 position = candidates.probePosition(j);
        const uint64 element = probeSel.getIndex(position);
        const_data_ptr_t row = pass.rows[candidates.rowEntry(j)];
        const bool probeValid = probeAllValid || mask->rowIsValid(element);
        const bool storedValid = (row[validityByte] & validityBit) != 0;
        bool match;
        if (probeValid && storedValid) {
            match = equality(loadCell<STORED>(row + pass.offset), probeValues[element]);
        } else {
            match = NULLS == NullMatch::NOT_DISTINCT && !probeValid && !storedValid;
        }
        if (match) {
            candidates.keep(kept++, j);
        } else if (pass.noMatch != nullptr) {
            pass.noMatch->setIndex(pass.noMatchCount++, position);
        }
    }
    return kept;
}

// Whether a key column compares inline, both sides holding the one plain type of their
// storage; every other pair (DECIMAL, DATE, BOOLEAN, ..., or two storage types) is cross-type.
inline bool keyComparesInline(const LogicalType& stored, const LogicalType& probe) {
    const PhysicalType physical = probe.getPhysicalType();
    const LogicalType plain(physical, physicalTypeToLogicalType(physical));
    return stored == plain && probe == plain;
}

// The inline pass for a column of one plain type on both sides.
template <NullMatch NULLS, class CANDIDATES>
uint64 matchSameTypeColumn(PhysicalType type, const KeyColumnPass& pass, CANDIDATES candidates, uint64 count) {
    candidates.requireIndices();
    uint64 kept = 0;
    const bool known = visitNumericStorage(type, [&](auto tag) {
        using T = decltype(tag);
        kept = matchKeyColumn<T, T, NULLS>(pass, candidates, count, SameTypeKeyEquality());
    });
    if (known) {
        return kept;
    }
    if (type == PhysicalType::STRING) {
        return matchKeyColumn<OrvaString, OrvaString, NULLS>(pass, candidates, count, StringKeyEquality());
    }
    ErrorHandler::errorNotImplemented(ROW_EQUAL_TYPE_ERROR);
}

inline int128 powerOfTen(int32 exponent) {
    int128 power = 1;
    for (int32 i = 0; i < exponent; i++) {
        power *= 10;
    }
    return power;
}

// A cross-type pass: both storage types among the ten numeric ones, the comparison exact
// (see key_equality.hpp). Type checks come before any candidate is read.
template <NullMatch NULLS, class CANDIDATES>
uint64 matchCrossTypeColumn(const LogicalType& stored, const LogicalType& probe, const KeyColumnPass& pass,
                            CANDIDATES candidates, uint64 count) {
    const auto isNumeric = [](PhysicalType type) { return typeIsConstantSize(type); };
    if (!isNumeric(stored.getPhysicalType()) || !isNumeric(probe.getPhysicalType())) {
        ErrorHandler::errorNotImplemented(ROW_EQUAL_TYPE_ERROR);
    }
    candidates.requireIndices();
    // Scales are 0 except for DECIMALs; both sides meet at the larger one.
    const int32 storedScale = stored.decimalScale();
    const int32 probeScale = probe.decimalScale();
    const int32 commonScale = std::max(storedScale, probeScale);
    // A DATE beside a TIMESTAMP counts in microseconds: the instant of its midnight.
    const auto instantFactor = [](const LogicalType& type, const LogicalType& other) -> int128 {
        return type.id() == LogicalTypeId::DATE && other.id() == LogicalTypeId::TIMESTAMP ? Timestamp::MICROS_PER_DAY : 1;
    };
    const int128 storedFactor = instantFactor(stored, probe) * powerOfTen(commonScale - storedScale);
    const int128 probeFactor = instantFactor(probe, stored) * powerOfTen(commonScale - probeScale);
    uint64 kept = 0;
    visitNumericStorage(stored.getPhysicalType(), [&](auto storedTag) {
        visitNumericStorage(probe.getPhysicalType(), [&](auto probeTag) {
            using STORED = decltype(storedTag);
            using PROBE = decltype(probeTag);
            constexpr bool storedFloating = std::is_floating_point_v<STORED>;
            constexpr bool probeFloating = std::is_floating_point_v<PROBE>;
            if constexpr (storedFloating && probeFloating) {
                kept = matchKeyColumn<STORED, PROBE, NULLS>(pass, candidates, count, FloatingKeyEquality());
            } else if constexpr (storedFloating || probeFloating) {
                const ExactMixedKeyEquality equality(storedFloating ? probeScale : storedScale);
                kept = matchKeyColumn<STORED, PROBE, NULLS>(pass, candidates, count, equality);
            } else if (storedFactor == 1 && probeFactor == 1) {
                kept = matchKeyColumn<STORED, PROBE, NULLS>(pass, candidates, count, IntegerKeyEquality());
            } else {
                const ScaledIntegerKeyEquality equality{storedFactor, probeFactor};
                kept = matchKeyColumn<STORED, PROBE, NULLS>(pass, candidates, count, equality);
            }
        });
    });
    return kept;
}

// Key columns are compared with the layout's first columns.
inline void requireKeyColumns(const RowLayout& layout, uint64 keyColumns) {
    if (keyColumns > layout.columnCount()) {
        ErrorHandler::errorGeneric(ROW_KEY_COLUMNS_ERROR);
    }
}

// Narrows count candidates to the rows whose key columns all match the probe keys under
// NULLS: columns stored as the probe's type inline, the others through
// crossType(probe, probeData, column, count). Rows that fail go to noMatch when it is given.
template <NullMatch NULLS, class CANDIDATES, class CROSS_TYPE>
uint64 matchKeyColumns(DataChunk& keys, VectorData keyData[], const RowLayout& layout, Vector& rows,
                       CANDIDATES candidates, uint64 count, SelectionVector* noMatch, uint64& noMatchCount,
                       CROSS_TYPE crossType) {
    if (count == 0) {
        noMatchCount = 0;
        return 0;
    }
    requireKeyColumns(layout, keys.columnCount());
    for (uint64 column = 0; column < keys.columnCount(); column++) {
        Vector& probe = keys.columns[column];
        if (!keyComparesInline(layout.types[column], probe.getType())) {
            crossType(probe, keyData[column], column, count);
        } else if (count > 0) {
            const KeyColumnPass pass{keyData[column], rowAddresses(rows), layout.offsets[column], column, noMatch,
                                     noMatchCount};
            count = matchSameTypeColumn<NULLS>(probe.getType().getPhysicalType(), pass, candidates, count);
        }
    }
    return count;
}

} // namespace orvane
