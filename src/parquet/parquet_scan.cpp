#include <algorithm>

#include "core/data_chunk.hpp"
#include "engine/storage/file_handle.hpp"
#include "parquet/parquet_reader.hpp"
#include "parquet/parquet_statistics.hpp"
#include "planner/filters/base_statistics.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {

void ParquetReader::initializeScan(ParquetReaderScanState& state, std::vector<uint64> columnIds,
                                   std::vector<uint64> groupsToRead, const TableFilterSet* filters) const {
    state.current_group = -1;
    state.finished = false;
    state.group_offset = 0;
    state.skipped_groups = 0;
    state.column_ids = std::move(columnIds);
    state.group_idx_list = std::move(groupsToRead);
    state.filters = filters;
    state.sel.initialize(STANDARD_VECTOR_SIZE);
    state.thrift_file_proto.reset();
    state.root_reader.reset();
    state.file_handle = openHandle();
    state.thrift_file_proto = createThriftProtocol(*state.file_handle, static_cast<uint64>(state.file_handle->getFileSize()));
    // The tree refers to this reader only to read its footer and name it in errors.
    state.root_reader = const_cast<ParquetReader*>(this)->createReader();
    state.define_buf.assign(STANDARD_VECTOR_SIZE, 0);
    state.repeat_buf.assign(STANDARD_VECTOR_SIZE, 0);
}

void ParquetReader::scan(ParquetReaderScanState& state, DataChunk& result) const {
    try {
        while (scanInternal(state, result) && result.count == 0) {
            result.reset();
        }
    } catch (...) {
        raiseForFile(file_name);
    }
}

bool ParquetReader::scanInternal(ParquetReaderScanState& state, DataChunk& result) const {
    if (state.finished) {
        return false;
    }
    if (state.current_group >= 0 && state.group_offset < static_cast<uint64>(getGroup(state).num_rows)) {
        const uint64 remaining = static_cast<uint64>(getGroup(state).num_rows) - state.group_offset;
        const uint64 n = std::min<uint64>(STANDARD_VECTOR_SIZE, remaining);
        result.count = n;
        FilterMask mask;
        mask.set();
        std::fill(state.define_buf.begin(), state.define_buf.end(), 0);
        std::fill(state.repeat_buf.begin(), state.repeat_buf.end(), 0);
        auto readColumn = [&](uint64 column) {
            ColumnReader& reader = *state.root_reader->child_readers[state.column_ids[column]];
            reader.read(n, mask, state.define_buf.data(), state.repeat_buf.data(), result.columns[column]);
        };
        if (state.filters == nullptr) {
            for (uint64 i = 0; i < state.column_ids.size(); i++) {
                if (state.column_ids[i] != ParquetReaderScanState::NO_COLUMN) {
                    readColumn(i);
                }
            }
        } else {
            std::vector<bool> read(state.column_ids.size(), false);
            for (const auto& [column, filter] : state.filters->filters) {
                if (mask.none()) {
                    break;
                }
                readColumn(column);
                filter->filterRows(result.columns[column], n, mask);
                read[column] = true;
            }
            for (uint64 i = 0; i < state.column_ids.size(); i++) {
                if (read[i] || state.column_ids[i] == ParquetReaderScanState::NO_COLUMN) {
                    continue;
                }
                if (mask.none()) {
                    state.root_reader->child_readers[state.column_ids[i]]->skip(n);
                } else {
                    readColumn(i);
                }
            }
            // Bits past row n stay set: count the chunk's own rows.
            uint64 passing = 0;
            for (uint64 row = 0; row < n; row++) {
                passing += mask.test(row) ? 1 : 0;
            }
            if (passing < n) {
                // A fresh index buffer per filtered chunk: a chunk handed on earlier may still
                // refer to the previous one.
                state.sel.initialize(STANDARD_VECTOR_SIZE);
                for (uint64 row = 0, next = 0; row < n; row++) {
                    if (mask.test(row)) {
                        state.sel.setIndex(next++, row);
                    }
                }
                result.slice(state.sel, passing);
            }
        }
        state.group_offset += n;
        return true;
    }
    state.current_group++;
    state.group_offset = 0;
    if (static_cast<uint64>(state.current_group) >= state.group_idx_list.size()) {
        state.finished = true;
        return false;
    }
    if (state.group_idx_list[static_cast<uint64>(state.current_group)] >= numRowGroups()) {
        parquetCorrupt("row group index out of range");
    }
    if (getGroup(state).num_rows < 0) {
        parquetCorrupt("negative row count");
    }
    bool filled = false;
    for (uint64 i = 0; i < state.column_ids.size() && state.group_offset == 0; i++) {
        if (state.column_ids[i] != ParquetReaderScanState::NO_COLUMN) {
            prepareRowGroupBuffer(state, i);
            filled = true;
        }
    }
    // Positioning once is enough: it places every child reader on its chunk of the group.
    if (filled && state.group_offset == 0) {
        state.root_reader->initializeRead(getGroup(state).columns, *state.thrift_file_proto);
    }
    return true;
}

void ParquetReader::prepareRowGroupBuffer(ParquetReaderScanState& state, uint64 column) const {
    const format::RowGroup& group = getGroup(state);
    if (state.filters != nullptr) {
        auto found = state.filters->filters.find(column);
        if (found != state.filters->filters.end()) {
            ColumnReader& reader = *state.root_reader->child_readers[state.column_ids[column]];
            auto statistics = parquetTransformColumnStatistics(reader.schema, reader.type, group.columns[reader.fileIdx]);
            if (statistics != nullptr && found->second->checkStatistics(*statistics) == PruneResult::NONE_PASS) {
                state.group_offset = static_cast<uint64>(group.num_rows);
                state.skipped_groups++;
            }
        }
    }
}

} // namespace orvane
