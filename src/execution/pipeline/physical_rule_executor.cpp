#include "execution/pipeline/physical_rule_executor.hpp"

namespace orvane {

PhysicalRuleExecutor::PhysicalRuleExecutor(std::shared_ptr<PhysicalRule> rule, ThreadContext* context)
    : threadContext(context), rule(std::move(rule)) {
    operatorStates.reserve(this->rule->operators.size());
    chunks.reserve(this->rule->operators.size() + 1);
}

void PhysicalRuleExecutor::initialize() {
    initializeStates();
    initializeChunks();
}

void PhysicalRuleExecutor::initializeStates() {
    for (const auto& atom : rule->operators) {
        operatorStates.push_back(atom->getState());
    }
    sourceState = rule->source->getState();
    sinkState = rule->sink->getState();
}

void PhysicalRuleExecutor::initializeChunks() {
    // Without columns yet: clearStage shapes each stage before its producer fills it.
    chunks.resize(rule->operators.size() + 1);
}

const std::vector<LogicalType>& PhysicalRuleExecutor::stageTypes(uint64 stage) const {
    return stage == 0 ? rule->source->getTypes() : rule->operators[stage - 1]->getTypes();
}

void PhysicalRuleExecutor::clearStage(uint64 stage) {
    DataChunk& chunk = chunks[stage];
    chunk.columns.clear();
    chunk.initializeEmpty(stageTypes(stage));
    chunk.count = 0;
}

AtomResult PhysicalRuleExecutor::fetchFromSource(DataChunk& chunk) {
    return rule->source->getData(*threadContext, chunk, *sourceState, *rule->sourceGlobalState);
}

void PhysicalRuleExecutor::execute() {
    while (!finished) {
        clearStage(0);
        if (fetchFromSource(chunks[0]) == AtomResult::FINISHED) {
            finished = true;
            break;
        }
        executePush();
    }
    rule->sink->combine(*threadContext, *sinkState, *rule->sinkGlobalState);
    const uint64 expected = rule->getExpectedTasks();
    if (rule->incrementCompleted() == expected && expected > 0) {
        // Every other task of the rule has combined: this one is the last.
        finalize();
    }
}

void PhysicalRuleExecutor::executePush() {
    const uint64 operatorCount = rule->operators.size();
    if (operatorCount == 0) {
        if (rule->sink->sink(*threadContext, chunks[0], *sinkState, *rule->sinkGlobalState) == AtomResult::FINISHED) {
            finished = true;
        }
        return;
    }
    pending.clear();
    uint64 position = 0;
    while (true) {
        clearStage(position + 1);
        AtomResult result = rule->operators[position]->execute(*threadContext, chunks[position], chunks[position + 1],
                                                               *operatorStates[position]);
        if (result == AtomResult::FINISHED) {
            finished = true;
            return;
        }
        if (result == AtomResult::HAS_MORE) {
            pending.push_back(position);
        }
        if (position + 1 < operatorCount) {
            position++;
            continue;
        }
        if (rule->sink->sink(*threadContext, chunks[operatorCount], *sinkState, *rule->sinkGlobalState) ==
            AtomResult::FINISHED) {
            finished = true;
            return;
        }
        if (pending.empty()) {
            return;
        }
        // The most downstream operator with pending output runs again on its unchanged input.
        position = pending.back();
        pending.pop_back();
    }
}

void PhysicalRuleExecutor::finalize() {
    if (rule->isFinalized()) {
        return;
    }
    rule->source->finalize(*threadContext, *rule->sourceGlobalState);
    rule->sink->finalize(*threadContext, *rule->sinkGlobalState);
    rule->incrementCompleted();
    rule->setFinalized();
}

} // namespace orvane
