#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "execution/functions/function_data.hpp"

namespace orvane {
class ClientContext;
class DataChunk;
class TableFilterSet;
} // namespace orvane

namespace orvane::python {

// Rows per morsel that one task claims.
inline constexpr uint64 PANDAS_SCAN_MORSEL_ROWS = 4096;

// Analyses the DataFrame whose address is the first input and converts its text columns,
// taking the interpreter lock. Only a DataFrame that load_df registered with this engine's db
// is accepted, and only from a caller that released the lock, since the bind data's release
// may need it on a worker thread.
std::unique_ptr<FunctionData> pandasScanBind(ClientContext& context, std::vector<Value>& inputValues,
                                             std::vector<LogicalType>& inputTypes,
                                             std::unordered_map<std::string, Value>& namedParameters,
                                             std::unordered_map<std::string, uint64>& boundVariables,
                                             std::vector<LogicalType>& returnTypes, std::vector<std::string>& names,
                                             TableFilterSet& filters);
// Claims the next morsel, or an empty one when every row is handed out.
std::unique_ptr<FunctionOperatorData> pandasScanInit(ClientContext& context, FunctionData* bindData);
// One task per morsel, and one more when the row count is a multiple of the morsel size.
uint64 pandasScanMaxThreads(ClientContext& context, FunctionData* bindData);
// Copies the next rows of the task's morsel into the output, at most 1024; none when the morsel
// is done. Reads no Python object, so it runs without the interpreter lock.
void pandasScanFunction(ClientContext& context, FunctionData* bindData, FunctionOperatorData* operatorData,
                        DataChunk* input, DataChunk* output);

} // namespace orvane::python
