#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "execution/pipeline/physical_rule_executor.hpp"
#include "pipeline_test_atoms.hpp"

using namespace orvane;
using namespace orvane::pipeline_test;

namespace {

constexpr AtomResult DONE = AtomResult::DONE;
constexpr AtomResult MORE = AtomResult::HAS_MORE;
constexpr AtomResult FINISHED = AtomResult::FINISHED;

using Events = std::vector<std::string>;

// Runs one pipeline task of the rule on this thread, then its finalization.
void runTask(const std::shared_ptr<PhysicalRule>& rule) {
    ThreadContext context(nullptr);
    PhysicalRuleExecutor executor(rule, &context);
    executor.initialize();
    executor.execute();
    ThreadContext finalizeContext(nullptr);
    PhysicalRuleExecutor finalizer(rule, &finalizeContext);
    finalizer.finalize();
}

std::vector<std::unique_ptr<PhysicalAtom>> operators(Observations& observations,
                                                     const std::vector<std::vector<AtomResult>>& scripts) {
    std::vector<std::unique_ptr<PhysicalAtom>> atoms;
    for (uint64 i = 0; i < scripts.size(); i++) {
        atoms.push_back(std::make_unique<ScriptedOperator>(observations, std::string(1, char('A' + i)), scripts[i]));
    }
    return atoms;
}

struct PushCase {
    const char* title;
    uint64 sourceChunks;
    std::vector<std::vector<AtomResult>> scripts; // one per operator
    uint64 sinkFinishAt;
    Events events;
};

// S: a source call, A and B: operator calls, K: a sink call.
TEST(PhysicalRuleExecutorTest, PushesEachChunkDepthFirst) {
    const std::vector<PushCase> cases = {
        {"no operators: every chunk straight to the sink", 2, {}, 0, {"S", "K", "S", "K", "S", "K:combine", "K:finalize"}},
        {"three parts then done: four sink calls",
         1,
         {{MORE, MORE, MORE, DONE}},
         0,
         {"S", "A", "K", "A", "K", "A", "K", "A", "K", "S", "K:combine", "K:finalize"}},
        {"downstream pending output drains first",
         1,
         {{MORE, DONE}, {MORE, DONE}},
         0,
         {"S", "A", "B", "K", "B", "K", "A", "B", "K", "B", "K", "S", "K:combine", "K:finalize"}},
        {"empty source: combine still runs", 0, {{DONE}}, 0, {"S", "K:combine", "K:finalize"}},
        {"finishing operator stops the task", 3, {{DONE}, {FINISHED}}, 0,
         {"S", "A", "B", "K:combine", "K:finalize"}},
        {"finishing sink stops the task with pending output",
         3,
         {{MORE, DONE}},
         1,
         {"S", "A", "K", "K:combine", "K:finalize"}},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.title);
        Observations observations;
        auto rule = makeRule(std::make_unique<SequenceSource>(observations, "S", c.sourceChunks, 4, 1),
                             std::make_unique<KeepingSink>(observations, "K", c.sinkFinishAt),
                             operators(observations, c.scripts));
        runTask(rule);
        EXPECT_EQ(observations.takeEvents(), c.events);
        EXPECT_EQ(rule->getCompletedCount(), 2U);
        EXPECT_TRUE(rule->isFinalized());
    }
}

TEST(PhysicalRuleExecutorTest, FinalizeRunsOnce) {
    Observations observations;
    auto rule = makeRule(std::make_unique<SequenceSource>(observations, "S", 1, 4, 1),
                         std::make_unique<KeepingSink>(observations, "K"));
    runTask(rule);
    ThreadContext context(nullptr);
    PhysicalRuleExecutor again(rule, &context);
    again.finalize();
    Events events = observations.takeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "K:finalize"), 1);
    EXPECT_EQ(rule->getCompletedCount(), 2U);
}

// A lazily allocating source refills its output's buffer whenever it finds one. The sink keeps
// every chunk by reference, so each chunk must have reached it in buffers of its own.
TEST(PhysicalRuleExecutorTest, KeptChunksAreNeverRefilled) {
    Observations observations;
    std::vector<std::unique_ptr<PhysicalAtom>> split;
    split.push_back(std::make_unique<SplitOperator>(3));
    auto rule = makeRule(std::make_unique<SequenceSource>(observations, "S", 5, 7, 1),
                         std::make_unique<KeepingSink>(observations, "K"), std::move(split));
    runTask(rule);
    std::vector<int64> expected;
    for (int64 value = 0; value < 35; value++) {
        expected.push_back(value);
    }
    EXPECT_EQ(observations.keptValues, expected);
}

TEST(PhysicalRuleTest, PrintsLikeADatalogRule) {
    Observations observations;
    std::vector<std::unique_ptr<PhysicalAtom>> atoms = operators(observations, {{DONE}, {DONE}});
    std::unique_ptr<PhysicalAtom> source = std::make_unique<SequenceSource>(observations, "S", 0, 1, 3);
    std::unique_ptr<PhysicalAtom> sink = std::make_unique<KeepingSink>(observations, "H");
    PhysicalAtom* expectedOrder[] = {source.get(), atoms[0].get(), atoms[1].get(), sink.get()};
    PhysicalRule rule(source, sink, atoms, 5);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(sink, nullptr);
    EXPECT_TRUE(atoms.empty());
    EXPECT_EQ(rule.toString(), "H :- S, A, B");
    EXPECT_EQ(rule.getPhysicalAtoms(), std::vector<PhysicalAtom*>(std::begin(expectedOrder), std::end(expectedOrder)));
    EXPECT_EQ(rule.getPhysicalAtomsSize(), 2U);
    EXPECT_EQ(rule.getSourceMaxThreads(), 3U);
    EXPECT_EQ(rule.getPriority(), 5U);
    rule.setPriority(1);
    EXPECT_EQ(rule.getPriority(), 1U);
    EXPECT_EQ(rule.getCompletedCount(), 0U);
    EXPECT_FALSE(rule.isFinalized());
}

} // namespace
