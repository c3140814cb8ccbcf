#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "parquet/column_reader.hpp"
#include "parquet/parquet_format_types.h"
#include "parquet/parquet_metadata_cache.hpp"
#include "parquet/thrift_file_transport.hpp"

namespace orvane {

class BaseStatistics;
class ClientContext;
class DataChunk;
class FileHandle;
class TableFilterSet;

struct ParquetOptions {
    bool binary_as_string = false;
};

// The reader of the root group: one child reader per top-level column, in file order.
class StructColumnReader : public ColumnReader {
public:
    StructColumnReader(ParquetReader& reader, const format::SchemaElement& schema, uint64 fileIdx, uint64 maxDefine,
                       uint64 maxRepeat, std::vector<std::unique_ptr<ColumnReader>> children,
                       std::vector<std::pair<std::string, LogicalType>> childTypes);

    void initializeRead(const std::vector<format::ColumnChunk>& columns, ThriftProtocol& protocol) override;
    uint64 getGroupRowsAvailable() const override;

    std::vector<std::unique_ptr<ColumnReader>> child_readers;
    std::vector<std::pair<std::string, LogicalType>> child_types;
};

// One thread's scan over row groups of a file: its own handle, protocol and reader tree.
struct ParquetReaderScanState {
    std::vector<uint64> group_idx_list;
    int64 current_group = -1;
    // Per result column the file column that fills it, or NO_COLUMN.
    std::vector<uint64> column_ids;
    uint64 group_offset = 0;
    std::unique_ptr<FileHandle> file_handle;
    std::unique_ptr<StructColumnReader> root_reader;
    std::unique_ptr<ThriftProtocol> thrift_file_proto;
    bool finished = false;
    // Keyed by result column; not owned.
    const TableFilterSet* filters = nullptr;
    SelectionVector sel;
    std::vector<uint8> define_buf;
    std::vector<uint8> repeat_buf;
    // Row groups whose statistics proved that no row passes.
    uint64 skipped_groups = 0;

    static constexpr uint64 NO_COLUMN = ~uint64(0);
};

// One opened Parquet file: its cached footer, its columns' names and engine types. Read-only
// once constructed; any number of scan states may scan it at once.
class ParquetReader {
public:
    ParquetReader(ClientContext& context, std::string path, ParquetOptions options = {});
    ParquetReader(ClientContext& context, std::string path, const std::vector<PhysicalType>& expectedTypes,
                  ParquetOptions options, const std::string& initialFileName);
    ~ParquetReader();

    const format::FileMetaData& getFileMetadata() const { return metadata->metadata; }
    int64 numRows() const { return getFileMetadata().num_rows; }
    uint64 numRowGroups() const { return getFileMetadata().row_groups.size(); }
    const format::RowGroup& getGroup(const ParquetReaderScanState& state) const;
    std::string getAvailableColumns() const;

    static LogicalType deriveLogicalType(const format::SchemaElement& element, const std::string& fileName);
    std::unique_ptr<StructColumnReader> createReader();

    void initializeScan(ParquetReaderScanState& state, std::vector<uint64> columnIds, std::vector<uint64> groupsToRead,
                        const TableFilterSet* filters) const;
    // Fills result with the next 1 to 1024 rows, or none once the scan is done.
    void scan(ParquetReaderScanState& state, DataChunk& result) const;

    // The statistics of one column merged over all row groups, or null.
    static std::unique_ptr<BaseStatistics> readStatistics(ParquetReader& reader, uint64 fileColumn);

    // Raises the errors of a file's own schema: "Failed to read Parquet file ...".
    [[noreturn]] void raiseFileError(const std::string& message) const;

    ClientContext& context;
    const std::string file_name;
    std::vector<LogicalType> return_types;
    std::vector<std::string> names;
    std::unordered_map<std::string, uint64> name_map;
    std::shared_ptr<const ParquetFileMetadataCache> metadata;
    const ParquetOptions parquet_options;

private:
    void initializeSchema(const std::vector<PhysicalType>& expectedTypes, const std::string& initialFileName);
    std::unique_ptr<ColumnReader> createReaderRecursive(uint64 depth, uint64 maxDefine, uint64 maxRepeat,
                                                        uint64& nextSchemaIdx, uint64& nextFileIdx);
    bool scanInternal(ParquetReaderScanState& state, DataChunk& result) const;
    void prepareRowGroupBuffer(ParquetReaderScanState& state, uint64 column) const;
    std::unique_ptr<FileHandle> openHandle() const;
};

} // namespace orvane
