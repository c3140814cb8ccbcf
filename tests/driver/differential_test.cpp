// Random safe, stratified programs over small random graphs, evaluated by the engine with
// several thread counts and by a naive fixpoint evaluator; every predicate must hold the same
// set of rows. Each program comes from its own seed, printed with any failure together with
// the program text.

#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/value.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "engine/facade/orvane_db.hpp"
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

} // namespace
