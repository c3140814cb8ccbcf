#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/functions/function_data.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/functions/pred_function.hpp"

namespace orvane {

class ClientContext;

// One task's side of a table-function atom: its operator data from the function's init.
struct PredFunctionState : PhysicalAtomState {
    // The source's latest fill. Each call gets new buffers, since downstream may keep the
    // previous fill by reference.
    DataChunk chunk;
    std::unique_ptr<FunctionOperatorData> operatorData;
};

// Runs one external atom of a rule through its function's callbacks, as the rule's source
// (the first body atom), as an operator (a later body atom) or as its sink (the head). Owns
// the atom's bind data, shared by all tasks; the descriptor belongs to the function register.
class PhysicalPredFunction : public PhysicalAtom {
public:
    // Source and operator: the lists go to the base; the bind data is taken over.
    PhysicalPredFunction(ClientContext& context, const std::vector<LogicalType>& types,
                         std::vector<uint64>& projectedColumns, std::vector<uint64>& selectedColumns,
                         PredFunction* predFunction, std::unique_ptr<FunctionData>& bindData);
    // Sink: the incoming chunk has `types`; projectedColumns (taken over) pick the columns the
    // function consumes. Refuses a function without finalize and combine.
    PhysicalPredFunction(ClientContext& context, const std::vector<LogicalType>& types,
                         std::vector<uint64>& projectedColumns, PredFunction* predFunction,
                         std::unique_ptr<FunctionData>& bindData);
    ~PhysicalPredFunction() override;

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState& global) const override;
    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override;
    uint64 getMaxThreads() const override;
    bool isSource() const override { return true; }
    bool isSink() const override { return true; }
    std::string getName() const override { return "PHYSICAL_PRED_FUNCTION"; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

private:
    ClientContext& context;
    PredFunction* predFunction;
    std::unique_ptr<FunctionData> bindData;
    // Of the function's output columns as a source: types[selectedColumns[i]].
    std::vector<LogicalType> sourceTypes;
};

} // namespace orvane
