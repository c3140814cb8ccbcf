#include "execution/pipeline/physical_atom.hpp"

#include <atomic>
#include <type_traits>

#include "core/error_handler.hpp"
#include "execution/pipeline/pipeline_messages.hpp"

namespace orvane {

namespace {

uint64 nextAtomId() {
    static std::atomic<uint64> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

PhysicalAtom::PhysicalAtom(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                           std::vector<uint64>& selectedColumns)
    : types(types),
      selectedColumns(std::move(selectedColumns)),
      projectedColumns(std::move(projectedColumns)),
      id(nextAtomId()) {
    projectedColumns.clear();
    selectedColumns.clear();
    projectedTypes.reserve(this->projectedColumns.size());
    for (uint64 column : this->projectedColumns) {
        projectedTypes.push_back(this->types[column]);
    }
}

PhysicalAtom::PhysicalAtom(const std::vector<LogicalType>& types) : types(types), id(nextAtomId()) {}

AtomResult PhysicalAtom::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                 PhysicalAtomState& state) const {
    ErrorHandler::errorNotImplemented(GENERAL_ATOM_EXECUTE_ERROR);
}

AtomResult PhysicalAtom::getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                                 GlobalPhysicalAtomState& global) const {
    ErrorHandler::errorNotImplemented(GENERAL_ATOM_GET_DATA_ERROR);
}

AtomResult PhysicalAtom::sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                              GlobalPhysicalAtomState& global) const {
    ErrorHandler::errorNotImplemented(GENERAL_ATOM_SINK_ERROR);
}

std::unique_ptr<PhysicalAtomState> PhysicalAtom::getState() const { return std::make_unique<PhysicalAtomState>(); }

std::unique_ptr<GlobalPhysicalAtomState> PhysicalAtom::getGlobalState() const {
    return std::make_unique<GlobalPhysicalAtomState>();
}

DataChunk PhysicalAtom::selectColumns(DataChunk& input) const {
    DataChunk result;
    result.initAndReference(input, selectedColumns);
    return result;
}

DataChunk PhysicalAtom::projectColumns(DataChunk& input) const {
    DataChunk result;
    result.initializeEmpty(projectedTypes);
    result.reference(input, projectedColumns);
    return result;
}

namespace {

// Each element followed by ", ", as the operators' text forms list them.
template <class T>
std::string listed(const std::vector<T>& elements) {
    std::string text;
    for (const T& element : elements) {
        if constexpr (std::is_same_v<T, LogicalType>) {
            text += element.toString() + ", ";
        } else {
            text += std::to_string(element) + ", ";
        }
    }
    return text;
}

} // namespace

std::string PhysicalAtom::columnsText() const {
    return listed(projectedColumns) + "; " + listed(selectedColumns) + "; " + listed(projectedTypes);
}

std::string PhysicalAtom::sinkColumnsText() const { return listed(projectedColumns) + ";" + listed(projectedTypes); }

} // namespace orvane
