#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/error_handler.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane::pipeline_test {

inline const LogicalType BIGINT_TYPE(LogicalTypeId::BIGINT);

// What the fake atoms of a test saw, shared by every atom and thread of the test.
struct Observations {
    void record(const std::string& event) {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
    }
    std::vector<std::string> takeEvents() {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }

    std::mutex lock;
    std::vector<std::string> events;
    // Values of every row the sinks kept, read when their rules are finalized.
    std::vector<int64> keptValues;
    // Source calls in progress.
    std::atomic<uint64> callsRunning{0};
    std::vector<std::thread::id> threads;
};

inline std::vector<int64> valuesOf(const DataChunk& chunk) {
    std::vector<int64> values;
    for (uint64 row = 0; row < chunk.count; row++) {
        values.push_back(chunk.getValue(0, row).getValueUnsafe<int64>());
    }
    return values;
}

// Writes first, first + 1, ... into column 0, allocating its buffer only when it has none:
// the lazy style whose refills the executor's fresh stage chunks keep from reaching kept data.
inline void fillSequence(DataChunk& chunk, int64 first, uint64 rows) {
    Vector& column = chunk.columns[0];
    if (column.getData() == nullptr) {
        column.initialize();
    }
    auto* data = reinterpret_cast<int64*>(column.getData());
    for (uint64 row = 0; row < rows; row++) {
        data[row] = first + static_cast<int64>(row);
    }
    chunk.count = rows;
}

// A source of `chunks` chunks of `rows` rows holding the values 0, 1, ... in order, claimed
// one at a time by `tasks` tasks, each call after `pause`. Records "<name>" per call with the
// calling thread.
class SequenceSource : public PhysicalAtom {
public:
    struct Global : GlobalPhysicalAtomState {
        std::atomic<uint64> nextChunk{0};
    };

    SequenceSource(Observations& observations, std::string name, uint64 chunks, uint64 rows, uint64 tasks,
                   std::chrono::microseconds pause = std::chrono::microseconds(0))
        : PhysicalAtom({BIGINT_TYPE}), observations(observations), name(std::move(name)), chunks(chunks),
          rows(rows), tasks(tasks), pause(pause) {}

    AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState& global) const override {
        thread.profiler.startPhysicalAtom(this);
        observations.callsRunning++;
        observations.record(name);
        {
            std::lock_guard<std::mutex> guard(observations.lock);
            observations.threads.push_back(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(pause);
        uint64 chunk = static_cast<Global&>(global).nextChunk.fetch_add(1);
        AtomResult result = AtomResult::FINISHED;
        output.count = 0;
        if (chunk < chunks) {
            fillSequence(output, static_cast<int64>(chunk * rows), rows);
            result = AtomResult::HAS_MORE;
        }
        thread.profiler.endPhysicalAtom(output);
        observations.callsRunning--;
        return result;
    }
    uint64 getMaxThreads() const override { return tasks; }
    bool isSource() const override { return true; }
    std::string getName() const override { return "TEST_SEQUENCE_SOURCE"; }
    std::string toString() const override { return name; }
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override { return std::make_unique<Global>(); }

private:
    Observations& observations;
    std::string name;
    uint64 chunks;
    uint64 rows;
    uint64 tasks;
    std::chrono::microseconds pause;
};

// A SequenceSource that tells the scheduler the rows it will read.
class CountedSequenceSource : public SequenceSource {
public:
    CountedSequenceSource(Observations& observations, std::string name, uint64 chunks, uint64 rows, uint64 tasks)
        : SequenceSource(observations, std::move(name), chunks, rows, tasks), total(chunks * rows) {}

    uint64 knownSourceRows() const override { return total; }

private:
    uint64 total;
};

// Hands on each input in pieces of at most `piece` rows, copied into its output, one piece per
// call (HAS_MORE until the last).
class SplitOperator : public PhysicalAtom {
public:
    struct State : PhysicalAtomState {
        uint64 position = 0;
    };

    explicit SplitOperator(uint64 piece) : PhysicalAtom({BIGINT_TYPE}), piece(piece) {}

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override {
        thread.profiler.startPhysicalAtom(this);
        auto& position = static_cast<State&>(state).position;
        uint64 rows = std::min(piece, input.count - position);
        std::vector<int64> values = valuesOf(input);
        fillSequence(output, 0, rows);
        auto* data = reinterpret_cast<int64*>(output.columns[0].getData());
        for (uint64 row = 0; row < rows; row++) {
            data[row] = values[position + row];
        }
        position += rows;
        thread.profiler.endPhysicalAtom(output);
        if (position < input.count) {
            return AtomResult::HAS_MORE;
        }
        position = 0;
        return AtomResult::DONE;
    }
    std::string getName() const override { return "TEST_SPLIT"; }
    std::unique_ptr<PhysicalAtomState> getState() const override { return std::make_unique<State>(); }

private:
    uint64 piece;
};

// Answers each input with the scripted results in turn (then starts the script again),
// passing its input on by reference. Records "<name>" per call.
class ScriptedOperator : public PhysicalAtom {
public:
    struct State : PhysicalAtomState {
        uint64 step = 0;
    };

    ScriptedOperator(Observations& observations, std::string name, std::vector<AtomResult> script)
        : PhysicalAtom({BIGINT_TYPE}), observations(observations), name(std::move(name)), script(std::move(script)) {}

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override {
        observations.record(name);
        output.reference(input);
        auto& step = static_cast<State&>(state).step;
        AtomResult result = script[step];
        step = result == AtomResult::HAS_MORE ? step + 1 : 0;
        return result;
    }
    std::string toString() const override { return name; }
    std::unique_ptr<PhysicalAtomState> getState() const override { return std::make_unique<State>(); }

private:
    Observations& observations;
    std::string name;
    std::vector<AtomResult> script;
};

// Keeps every chunk it receives by reference to its buffers, as an output sink does with full
// chunks; combine hands them to the rule and finalize publishes their values. Answers
// FINISHED from its `finishAt`-th call on (0: never). Records "<name>" per sink call, and
// "<name>:combine" and "<name>:finalize".
class KeepingSink : public PhysicalAtom {
public:
    struct State : PhysicalAtomState {
        std::vector<std::unique_ptr<DataChunk>> kept;
        uint64 calls = 0;
    };
    struct Global : GlobalPhysicalAtomState {
        std::mutex lock;
        std::vector<std::unique_ptr<DataChunk>> kept;
    };

    KeepingSink(Observations& observations, std::string name, uint64 finishAt = 0)
        : PhysicalAtom({BIGINT_TYPE}), observations(observations), name(std::move(name)), finishAt(finishAt) {}

    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override {
        thread.profiler.startPhysicalAtom(this);
        observations.record(name);
        auto& local = static_cast<State&>(state);
        local.kept.push_back(input.clone());
        thread.profiler.endPhysicalAtom(input);
        return ++local.calls == finishAt ? AtomResult::FINISHED : AtomResult::DONE;
    }
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override {
        observations.record(name + ":combine");
        auto& shared = static_cast<Global&>(global);
        std::lock_guard<std::mutex> guard(shared.lock);
        for (auto& chunk : static_cast<State&>(state).kept) {
            shared.kept.push_back(std::move(chunk));
        }
    }
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override {
        thread.profiler.startPhysicalAtom(this);
        observations.record(name + ":finalize");
        std::vector<int64> values;
        for (auto& chunk : static_cast<Global&>(global).kept) {
            for (int64 value : valuesOf(*chunk)) {
                values.push_back(value);
            }
        }
        {
            std::lock_guard<std::mutex> guard(observations.lock);
            observations.keptValues.insert(observations.keptValues.end(), values.begin(), values.end());
        }
        thread.profiler.endPhysicalAtomFinalize();
    }
    bool isSink() const override { return true; }
    std::string getName() const override { return "TEST_KEEPING_SINK"; }
    std::string toString() const override { return name; }
    std::unique_ptr<PhysicalAtomState> getState() const override { return std::make_unique<State>(); }
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override { return std::make_unique<Global>(); }

private:
    Observations& observations;
    std::string name;
    uint64 finishAt;
};

// Where a FailingAtom raises its error.
enum class FailPoint { GET_STATE, GET_DATA, EXECUTE, SINK, COMBINE, FINALIZE };

// Source (of one task), operator and sink at once: produces one one-row chunk, passes chunks
// on, accepts them, and raises `message` at its fail point: an engine error, or with `foreign`
// a plain standard exception as a library would throw.
class FailingAtom : public PhysicalAtom {
public:
    struct State : PhysicalAtomState {
        bool produced = false;
    };

    // With `counted`, the source tells the scheduler its one row.
    FailingAtom(FailPoint point, std::string message, bool foreign = false, bool counted = false)
        : PhysicalAtom({BIGINT_TYPE}), point(point), message(std::move(message)), foreign(foreign), counted(counted) {}

    AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState& global) const override {
        failAt(FailPoint::GET_DATA);
        auto& produced = static_cast<State&>(state).produced;
        if (produced) {
            return AtomResult::FINISHED;
        }
        produced = true;
        fillSequence(output, 0, 1);
        return AtomResult::HAS_MORE;
    }
    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override {
        failAt(FailPoint::EXECUTE);
        output.reference(input);
        return AtomResult::DONE;
    }
    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override {
        failAt(FailPoint::SINK);
        return AtomResult::DONE;
    }
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override {
        failAt(FailPoint::COMBINE);
    }
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override {
        failAt(FailPoint::FINALIZE);
    }
    uint64 getMaxThreads() const override { return 1; }
    uint64 knownSourceRows() const override { return counted ? 1 : UNKNOWN_ROWS; }
    std::unique_ptr<PhysicalAtomState> getState() const override {
        failAt(FailPoint::GET_STATE);
        return std::make_unique<State>();
    }

private:
    void failAt(FailPoint here) const {
        if (here != point) {
            return;
        }
        if (foreign) {
            throw std::runtime_error(message);
        }
        ErrorHandler::errorGeneric(message);
    }

    FailPoint point;
    std::string message;
    bool foreign;
    bool counted;
};

// A rule over the given atoms, taking them over.
inline std::shared_ptr<PhysicalRule> makeRule(std::unique_ptr<PhysicalAtom> source, std::unique_ptr<PhysicalAtom> sink,
                                              std::vector<std::unique_ptr<PhysicalAtom>> operators = {},
                                              uint64 priority = 0) {
    return std::make_shared<PhysicalRule>(source, sink, operators, priority);
}

} // namespace orvane::pipeline_test
