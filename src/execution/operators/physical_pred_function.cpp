#include "execution/operators/physical_pred_function.hpp"

#include "execution/pipeline/thread_context.hpp"

namespace orvane {

PhysicalPredFunction::PhysicalPredFunction(ClientContext& context, const std::vector<LogicalType>& types,
                                           std::vector<uint64>& projectedColumns,
                                           std::vector<uint64>& selectedColumns, PredFunction* predFunction,
                                           std::unique_ptr<FunctionData>& bindData)
    : PhysicalAtom(types, projectedColumns, selectedColumns), context(context), predFunction(predFunction),
      bindData(std::move(bindData)) {
    sourceTypes.reserve(this->selectedColumns.size());
    for (uint64 column : this->selectedColumns) {
        sourceTypes.push_back(this->types[column]);
    }
}

PhysicalPredFunction::PhysicalPredFunction(ClientContext& context, const std::vector<LogicalType>& types,
                                           std::vector<uint64>& projectedColumns, PredFunction* predFunction,
                                           std::unique_ptr<FunctionData>& bindData)
    : PhysicalAtom(types), context(context), predFunction(predFunction) {
    // Refused while planning, before anything is taken over: a head function without these
    // callbacks could never hand its rows on.
    predFunction->requireRole(TableFunctionRole::SINK);
    this->bindData = std::move(bindData);
    this->projectedColumns = std::move(projectedColumns);
    projectedColumns.clear();
    projectedTypes.reserve(this->projectedColumns.size());
    for (uint64 column : this->projectedColumns) {
        projectedTypes.push_back(this->types[column]);
    }
}

PhysicalPredFunction::~PhysicalPredFunction() = default;

std::unique_ptr<PhysicalAtomState> PhysicalPredFunction::getState() const {
    auto state = std::make_unique<PredFunctionState>();
    state->operatorData = predFunction->init(context, bindData.get());
    return state;
}

std::unique_ptr<GlobalPhysicalAtomState> PhysicalPredFunction::getGlobalState() const {
    return std::make_unique<GlobalPhysicalAtomState>();
}

uint64 PhysicalPredFunction::getMaxThreads() const {
    predFunction->requireRole(TableFunctionRole::SOURCE);
    return predFunction->maxThreads(context, bindData.get());
}

AtomResult PhysicalPredFunction::getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                                         GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<PredFunctionState&>(state);
    // New buffers on every call: the previous fill may still be referenced downstream.
    local.chunk.destroy();
    local.chunk.initialize(sourceTypes);
    local.chunk.count = 0;
    predFunction->function(context, bindData.get(), local.operatorData.get(), nullptr, &local.chunk);
    if (local.chunk.count == 0) {
        output.count = 0;
        thread.profiler.endPhysicalAtom(output);
        return AtomResult::FINISHED;
    }
    // Function column i is output column i: selectedColumns is the identity over them.
    output.reference(local.chunk);
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::HAS_MORE;
}

AtomResult PhysicalPredFunction::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                         PhysicalAtomState& state) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<PredFunctionState&>(state);
    DataChunk produced;
    produced.initializeEmpty(types);
    predFunction->function(context, bindData.get(), local.operatorData.get(), &input, &produced);
    if (produced.count > 0) {
        output.reference(produced);
    } else {
        output.count = 0;
    }
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::DONE;
}

AtomResult PhysicalPredFunction::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                                      GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    if (input.count > 0) {
        auto& local = static_cast<PredFunctionState&>(state);
        DataChunk projected = projectColumns(input);
        predFunction->function(context, bindData.get(), local.operatorData.get(), nullptr, &projected);
    }
    thread.profiler.endPhysicalAtom(input);
    return AtomResult::DONE;
}

void PhysicalPredFunction::combine(ThreadContext& thread, PhysicalAtomState& state,
                                   GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    auto& local = static_cast<PredFunctionState&>(state);
    predFunction->combine(context, bindData.get(), local.operatorData.get());
    thread.profiler.endPhysicalAtomCombine();
}

void PhysicalPredFunction::finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const {
    thread.profiler.startPhysicalAtom(this);
    if (predFunction->finalize != nullptr) {
        predFunction->finalize(context, bindData.get());
    }
    thread.profiler.endPhysicalAtomFinalize();
}

std::string PhysicalPredFunction::toString() const {
    std::string text = getName() + " (" + predFunction->name + "; ";
    return text + columnsText() + ")";
}

} // namespace orvane
