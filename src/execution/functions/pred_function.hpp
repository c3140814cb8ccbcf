#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "execution/functions/function.hpp"
#include "execution/functions/function_data.hpp"

namespace orvane {

class ClientContext;
class DataChunk;
class TableFilterSet;

// The place of a table-function atom in a rule: the first body atom, a later body atom, or
// the head.
enum class TableFunctionRole : uint8 { SOURCE = 0, TRANSFORMER = 1, SINK = 2 };

// The descriptor of a table function: the callbacks through which the planner binds a call
// and the executor runs it. function, bind and init are always present; maxThreads marks a
// source, finalize and combine together a sink. Every callback casts the bind data and the
// operator data to its own derived classes.
class PredFunction : public Function {
public:
    // Fills at most 1024 rows. As a source: no input, and the output row count left at 0 ends
    // the task's stream. As a transformer: the input chunk and an output chunk without
    // buffers, 0 rows meaning nothing of this input goes on. As a sink: no input, and the
    // rows to consume in the output position.
    using FunctionCallback = void (*)(ClientContext& context, FunctionData* bindData,
                                      FunctionOperatorData* operatorData, DataChunk* input, DataChunk* output);
    // Once per call site while planning. returnTypes is empty for a body atom and is filled
    // with one type per entry of names; a head atom gets its variables' types. names holding
    // only "*" asks for every column and is replaced by the column names. boundVariables maps
    // each variable an earlier atom produces to its rule column. Filters are a hint the
    // function may take filters out of.
    using BindCallback = std::unique_ptr<FunctionData> (*)(
        ClientContext& context, std::vector<Value>& inputValues, std::vector<LogicalType>& inputTypes,
        std::unordered_map<std::string, Value>& namedParameters,
        std::unordered_map<std::string, uint64>& boundVariables, std::vector<LogicalType>& returnTypes,
        std::vector<std::string>& names, TableFilterSet& filters);
    // Once per task.
    using InitCallback = std::unique_ptr<FunctionOperatorData> (*)(ClientContext& context, FunctionData* bindData);
    // The task count of a source; every call of one run gives the same answer.
    using MaxThreadsCallback = uint64 (*)(ClientContext& context, FunctionData* bindData);
    // Once per rule, after all tasks.
    using FinalizeCallback = void (*)(ClientContext& context, FunctionData* bindData);
    // A sink's, once at the end of each task.
    using CombineCallback = void (*)(ClientContext& context, FunctionData* bindData,
                                     FunctionOperatorData* operatorData);

    // The result type is UNKNOWN.
    PredFunction(std::string name, std::vector<LogicalType> arguments, FunctionCallback function,
                 BindCallback bind, InitCallback init, MaxThreadsCallback maxThreads = nullptr,
                 FinalizeCallback finalize = nullptr, CombineCallback combine = nullptr,
                 std::unordered_map<std::string, PhysicalType> namedParameters = {});

    // Raises a not-implemented error naming the function and the role when a callback the
    // role calls is absent; the planner asks before it places the atom.
    void requireRole(TableFunctionRole role) const;

    FunctionCallback function;
    BindCallback bind;
    InitCallback init;
    MaxThreadsCallback maxThreads;
    FinalizeCallback finalize;
    CombineCallback combine;
    // The named parameters the function reads, with the type of each value. Only documents
    // the call's shape: nothing validates a call against it.
    std::unordered_map<std::string, PhysicalType> namedParameters;
};

} // namespace orvane
