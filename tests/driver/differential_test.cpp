// Random safe, stratified programs over small random graphs, evaluated by the engine with
// several thread counts and by a naive fixpoint evaluator; every predicate must hold the same
// set of rows. Each program comes from its own seed, printed with any failure together with
// the program text.

#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/value.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "engine/facade/orvane_db.hpp"
#include "execution/hash_tables/prl_hash_table.hpp"
#include "planner/physical/physical_optimizer.hpp"
#include "random_program.hpp"
#include "reference_datalog.hpp"

using namespace orvane;
using namespace orvane::driver_test;

namespace {

constexpr uint64 BASE_SEED = 20261218;
// One program per rule shape of the generator, few enough for ThreadSanitizer.
constexpr uint64 PROGRAMS = 29;

struct EngineRun {
    const char* threads;
    // Set semantics for every predicate ("-d"); without it only recursive heads are sets and
    // the other predicates may hold duplicates, which the comparison as sets ignores.
    bool distinct;
};

const EngineRun RUNS[] = {{"1", true}, {"2", false}, {"15", true}};

std::map<std::string, uint32> aritiesOf(const RefProgram& program) {
    std::map<std::string, uint32> arities;
    for (const auto& [name, rows] : program.facts) {
        arities[name] = uint32(rows.begin()->size());
    }
    for (const auto& stratum : program.strata) {
        for (const RefRule& rule : stratum) {
            arities[rule.head.predicate] = uint32(rule.head.terms.size());
        }
    }
    return arities;
}

void addRows(const DataChunk& chunk, uint32 arity, Relation& rows) {
    for (uint64 row = 0; row < chunk.count; row++) {
        Tuple tuple;
        for (uint32 column = 0; column < arity; column++) {
            const Value value = chunk.getValue(column, row);
            if (value.isNull()) {
                throw std::runtime_error("NULL in a derived row");
            }
            tuple.push_back(value.cast(PhysicalType::BIGINT).getValueUnsafe<int64>());
        }
        rows.insert(tuple);
    }
}

// The rows the engine keeps for a predicate: its distinct table under set semantics, else
// its stored chunks. A predicate the engine never created has none.
Relation engineRows(Schema& schema, const std::string& name, uint32 arity) {
    Relation rows;
    for (Predicate* predicate : schema.getPredicates()) {
        if (name != predicate->getName() || predicate->getArity() != arity) {
            continue;
        }
        PredicateTables& tables = *schema.getPredicateTable(predicate);
        tables.initializeChunks();
        if (predicate->isDistinct()) {
            for (uint64 offset = 0; offset < tables.getCount(); offset += STANDARD_VECTOR_SIZE) {
                addRows(tables.getChunkFromDistinct(offset, STANDARD_VECTOR_SIZE), arity, rows);
            }
        } else {
            ChunkCollection& chunks = tables.getChunks();
            for (uint64 index = 0; index < chunks.chunkCount(); index++) {
                addRows(chunks.getChunk(index), arity, rows);
            }
        }
    }
    return rows;
}

Database evaluateByEngine(const std::string& text, const EngineRun& run, const std::map<std::string, uint32>& arities) {
    OrvaneDB engine(std::make_unique<Schema>("differential"));
    std::vector<std::string> args = {"orvlog", "-t", run.threads, "-a"};
    if (run.distinct) {
        args.emplace_back("-d");
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    if (engine.parseArgs(int(argv.size()), argv.data()) != 0) {
        throw std::runtime_error("flags refused");
    }
    engine.runFromInputString(text);
    Database database;
    for (const auto& [name, arity] : arities) {
        database[name] = engineRows(*engine.getSchema(), name, arity);
    }
    return database;
}

std::string tupleText(const Tuple& tuple) {
    std::string text = "(";
    for (size_t i = 0; i < tuple.size(); i++) {
        text += (i > 0 ? "," : "") + std::to_string(tuple[i]);
    }
    return text + ")";
}

// The rows only one side holds; empty when both agree.
std::string difference(const Relation& expected, const Relation& actual) {
    std::ostringstream text;
    for (const Tuple& tuple : expected) {
        if (actual.count(tuple) == 0) {
            text << " missing " << tupleText(tuple);
        }
    }
    for (const Tuple& tuple : actual) {
        if (expected.count(tuple) == 0) {
            text << " extra " << tupleText(tuple);
        }
    }
    return text.str();
}

void expectRandomProgramsMatch() {
    for (uint64 index = 0; index < PROGRAMS; index++) {
        const uint64 seed = BASE_SEED + index;
        const RefProgram program = randomProgram(seed);
        const std::string text = programText(program);
        const Database expected = evaluateNaively(program);
        const auto arities = aritiesOf(program);
        for (const EngineRun& run : RUNS) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", -t " + run.threads + (run.distinct ? " -d" : "") +
                         ", program:\n" + text);
            Database actual;
            try {
                actual = evaluateByEngine(text, run, arities);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "evaluation failed: " << error.what();
                continue;
            }
            for (const auto& [name, rows] : expected) {
                EXPECT_EQ(difference(rows, actual[name]), "") << "predicate " << name;
            }
        }
    }
}

TEST(DifferentialTest, RandomProgramsMatchNaiveEvaluation) {
    expectRandomProgramsMatch();
}

// The same programs with every equality join planned as a bucketed hash join and every other
// join with a comparison as a nested loop.
TEST(DifferentialTest, RandomProgramsMatchWithBucketedAndNestedLoopJoins) {
    PhysicalOptimizer::setBucketedJoinsForTesting(true);
    expectRandomProgramsMatch();
    PhysicalOptimizer::setBucketedJoinsForTesting(false);
}

// A graph of a few hundred nodes: the recursive tables spread over every partition and grow
// their slot arrays during iterations, join tables over iterated predicates take in many
// deltas and hold keys stored many times, and the plan of a stratum is run again for dozens
// of iterations. References: closure by a search from every node, same generation by a plain
// fixpoint over adjacency lists.
struct LargeGraph {
    int64 nodes = 300;
    std::vector<std::pair<int64, int64>> edges;

    explicit LargeGraph(uint64 seed) {
        std::mt19937_64 random(seed);
        std::set<std::pair<int64, int64>> chosen;
        while (chosen.size() < 450) {
            chosen.insert({int64(random() % uint64(nodes)), int64(random() % uint64(nodes))});
        }
        edges.assign(chosen.begin(), chosen.end());
    }

    std::string facts() const {
        std::string text;
        for (const auto& [from, to] : edges) {
            text += "e(" + std::to_string(from) + "," + std::to_string(to) + ").\n";
        }
        return text;
    }

    std::vector<std::vector<int64>> successors() const {
        std::vector<std::vector<int64>> next(nodes);
        for (const auto& [from, to] : edges) {
            next[from].push_back(to);
        }
        return next;
    }

    Relation closure() const {
        const auto next = successors();
        Relation pairs;
        for (int64 start = 0; start < nodes; start++) {
            std::vector<bool> seen(nodes, false);
            std::vector<int64> stack(next[start].begin(), next[start].end());
            while (!stack.empty()) {
                const int64 node = stack.back();
                stack.pop_back();
                if (seen[node]) {
                    continue;
                }
                seen[node] = true;
                pairs.insert({start, node});
                stack.insert(stack.end(), next[node].begin(), next[node].end());
            }
        }
        return pairs;
    }

    Relation sameGeneration() const {
        const auto next = successors();
        Relation pairs;
        std::vector<Tuple> fresh;
        for (int64 parent = 0; parent < nodes; parent++) {
            for (int64 x : next[parent]) {
                for (int64 y : next[parent]) {
                    if (x != y && pairs.insert({x, y}).second) {
                        fresh.push_back({x, y});
                    }
                }
            }
        }
        while (!fresh.empty()) {
            std::vector<Tuple> found;
            for (const Tuple& pair : fresh) {
                for (int64 x : next[pair[0]]) {
                    for (int64 y : next[pair[1]]) {
                        if (pairs.insert({x, y}).second) {
                            found.push_back({x, y});
                        }
                    }
                }
            }
            fresh = std::move(found);
        }
        return pairs;
    }
};

TEST(DifferentialTest, RecursionOverALargeGraphMatchesReferences) {
    const uint64 seed = BASE_SEED;
    const LargeGraph graph(seed);
    const Relation closure = graph.closure();
    const Relation generation = graph.sameGeneration();
    // On average every one of the 16 partitions outgrows its first slot array.
    const uint64 grown = 16 * PRLHashTable::PARTITION_CAPACITY * 3 / 4;
    ASSERT_GT(closure.size(), grown);
    ASSERT_GT(generation.size(), grown);
    struct Case {
        const char* name;
        const char* rules;
        const Relation& expected;
    };
    // Linear closure inserts straight into the full table; the non-linear and mutual forms
    // read full tables, so new rows wait for the merge and join tables grow by deltas.
    const Case cases[] = {
        {"linear closure", "t(X,Y) :- e(X,Y).\nt(X,Y) :- t(X,Z), e(Z,Y).\n", closure},
        {"non-linear closure", "t(X,Y) :- e(X,Y).\nt(X,Y) :- t(X,Z), t(Z,Y).\n", closure},
        {"mutual closure", "t(X,Y) :- e(X,Y).\nt(X,Y) :- u(X,Z), e(Z,Y).\nu(X,Y) :- t(X,Y).\n", closure},
        {"same generation", "t(X,Y) :- e(P,X), e(P,Y), X != Y.\nt(X,Y) :- e(A,X), t(A,B), e(B,Y).\n", generation},
    };
    for (const Case& c : cases) {
        for (const EngineRun& run : RUNS) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed) + ", -t " + run.threads);
            const Database actual = evaluateByEngine(graph.facts() + c.rules, run, {{"t", 2}});
            ASSERT_EQ(actual.at("t").size(), c.expected.size());
            EXPECT_EQ(difference(c.expected, actual.at("t")), "");
        }
    }
}

// Many short iterations over one predicate through constants, comparisons and arithmetic:
// the plan runs again every iteration and a constant joins rather than crosses.
TEST(DifferentialTest, CounterLoopAgreesAtEveryThreadCount) {
    const std::string program = "loop(0,0,0,0).\n"
                                "loop(1,40,Y,Z) :- loop(0,_,Y,Z).\n"
                                "loop(2,X,Y,50) :- loop(1,X,Y,_).\n"
                                "loop(3,X,10,Z) :- loop(0,_,_,Z), loop(1,X,_,_).\n"
                                "loop(7,X,Y,Z) :- loop(3,X,Y,Z), X <= Z, Z <= Y.\n"
                                "loop(4,X,Y,Z) :- loop(3,X,Y,Z), X > Z.\n"
                                "loop(4,X,Y,Z) :- loop(3,X,Y,Z), Z > Y.\n"
                                "loop(5,X,Y,T) :- loop(4,X,Y,Z), X > Z, T = Z + 1.\n"
                                "loop(5,X,T,Z) :- loop(4,X,Y,Z), Z > Y, Z <= Z, T = Y + 1.\n"
                                "loop(3,X,Y,Z) :- loop(5,X,Y,Z).\n";
    Relation first;
    for (const EngineRun& run : RUNS) {
        SCOPED_TRACE(std::string("-t ") + run.threads);
        const Relation rows = evaluateByEngine(program, run, {{"loop", 4}}).at("loop");
        EXPECT_EQ(rows.size(), 1520u);
        EXPECT_EQ(rows.count({7, 40, 10, 10}), 0u);
        EXPECT_EQ(rows.count({3, 40, 10, 0}), 1u);
        if (first.empty()) {
            first = rows;
        }
        EXPECT_EQ(difference(first, rows), "");
    }
}

// A counter whose values outgrow the column type its first rows gave: every iteration's plan
// widens the column until the types settle, and no value is cast back into a narrower one.
TEST(DifferentialTest, ACounterOutgrowingItsColumnTypeKeepsEveryValue) {
    for (const int64 first : {int64(65530), int64(4294967290)}) {
        const std::string start = std::to_string(first);
        const std::string program = "n(0).\nn(" + start + ") :- n(0).\nn(Y) :- n(X), Y = X + 1, X >= " + start +
                                    ", X < " + std::to_string(first + 10) + ".\n";
        Relation expected{{0}};
        for (int64 value = first; value <= first + 10; value++) {
            expected.insert({value});
        }
        for (const EngineRun& run : RUNS) {
            SCOPED_TRACE(program + "-t " + run.threads);
            EXPECT_EQ(difference(expected, evaluateByEngine(program, run, {{"n", 1}}).at("n")), "");
        }
    }
}

} // namespace
