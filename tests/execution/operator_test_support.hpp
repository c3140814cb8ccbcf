#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/exception.hpp"
#include "core/value.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/physical_rule_executor.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane::operator_test {

using Row = std::vector<Value>;

// Hands out the rows in chunks of the given sizes (the last size repeated), in order, to one
// task. Every chunk gets fresh buffers.
class RowsSource : public PhysicalAtom {
public:
    struct Local : PhysicalAtomState {
        uint64 next = 0;
        uint64 chunk = 0;
    };

    RowsSource(const std::vector<LogicalType>& types, std::vector<Row> rows,
               std::vector<uint64> chunkSizes = {STANDARD_VECTOR_SIZE})
        : PhysicalAtom(types), rows(std::move(rows)), chunkSizes(std::move(chunkSizes)) {}

    AtomResult getData(ThreadContext&, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState&) const override {
        auto& local = static_cast<Local&>(state);
        if (local.next >= rows.size()) {
            return AtomResult::FINISHED;
        }
        const uint64 size = chunkSizes[std::min<uint64>(local.chunk++, chunkSizes.size() - 1)];
        const uint64 count = std::min<uint64>(size, rows.size() - local.next);
        output.destroy();
        output.initialize(types);
        for (uint64 row = 0; row < count; row++) {
            for (uint64 column = 0; column < types.size(); column++) {
                output.setValue(column, row, rows[local.next + row][column]);
            }
        }
        output.count = count;
        local.next += count;
        return AtomResult::HAS_MORE;
    }
    uint64 getMaxThreads() const override { return 1; }
    bool isSource() const override { return true; }
    std::string getName() const override { return "ROWS_SOURCE"; }
    std::unique_ptr<PhysicalAtomState> getState() const override { return std::make_unique<Local>(); }

private:
    std::vector<Row> rows;
    std::vector<uint64> chunkSizes;
};

// Keeps every row it receives as "v0|v1|...", and the row count of every chunk.
class CollectSink : public PhysicalAtom {
public:
    struct Collected {
        std::mutex lock;
        std::vector<std::string> rows;
        std::vector<uint64> chunkSizes;
    };

    CollectSink(const std::vector<LogicalType>& types, Collected& collected)
        : PhysicalAtom(types), collected(collected) {}

    AtomResult sink(ThreadContext&, DataChunk& input, PhysicalAtomState&, GlobalPhysicalAtomState&) const override {
        std::lock_guard<std::mutex> guard(collected.lock);
        collected.chunkSizes.push_back(input.count);
        for (uint64 row = 0; row < input.count; row++) {
            std::string text;
            for (uint64 column = 0; column < input.columnCount(); column++) {
                text += (column == 0 ? "" : "|") + input.getValue(column, row).toString();
            }
            collected.rows.push_back(text);
        }
        return AtomResult::DONE;
    }
    bool isSink() const override { return true; }
    std::string getName() const override { return "COLLECT_SINK"; }

private:
    Collected& collected;
};

struct PipelineResult {
    std::vector<std::string> rows;
    std::vector<uint64> chunkSizes;
};

// Runs the rule's pipeline tasks one after the other on this thread, then its finalization.
inline void runRule(std::unique_ptr<PhysicalAtom> source, std::vector<std::unique_ptr<PhysicalAtom>> operators,
                    std::unique_ptr<PhysicalAtom> sink) {
    auto rule = std::make_shared<PhysicalRule>(source, sink, operators, 1);
    ThreadContext context(nullptr);
    for (uint64 task = 0; task < rule->getSourceMaxThreads(); task++) {
        PhysicalRuleExecutor executor(rule, &context);
        executor.initialize();
        executor.execute();
    }
    PhysicalRuleExecutor finalizer(rule, &context);
    finalizer.finalize();
}

// runRule into a sink collecting the rows.
inline PipelineResult runPipeline(std::unique_ptr<PhysicalAtom> source, std::vector<std::unique_ptr<PhysicalAtom>> operators,
                                  const std::vector<LogicalType>& sinkTypes) {
    CollectSink::Collected collected;
    runRule(std::move(source), std::move(operators), std::make_unique<CollectSink>(sinkTypes, collected));
    return {collected.rows, collected.chunkSizes};
}

// The text of what the operation raises; empty when it raises nothing.
template <class Operation>
std::string raisedMessage(Operation&& operation) {
    try {
        operation();
    } catch (const OrvaneException& error) {
        return error.what();
    }
    return {};
}

} // namespace orvane::operator_test
