#pragma once

#include <mutex>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/functions/function_data.hpp"
#include "python/pandas_scan_column.hpp"

namespace orvane::python {

// The bind data of one "&pandas_scan" atom: the analysed columns and the next row to hand
// out. The DataFrame stays alive through its registration with the db.
class PandasScanData : public FunctionData {
public:
    // Takes the interpreter lock to drop the columns' Python references.
    ~PandasScanData() override;

    uint64 dataFrame = 0;
    uint64 rowCount = 0;
    // Guarded by lock.
    uint64 nextRow = 0;
    std::vector<PandasScanColumn> columns;
    std::vector<LogicalType> types;
    std::mutex lock;
};

// One task's morsel: rows firstRow up to, not including, endRow (an empty morsel when they
// are equal), and the chunk each scan call fills.
class PandasScanOperatorData : public FunctionOperatorData {
public:
    uint64 firstRow = 0;
    uint64 endRow = 0;
    DataChunk chunk;
};

} // namespace orvane::python
