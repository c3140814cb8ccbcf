#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_chunk.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/engine_parser_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "engine/facade/builtin_functions.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"
#include "parser/rule.hpp"
#include "planner/physical/planner.hpp"

namespace orvane::testing {

// Every stored row of a predicate as its values joined by ",", sorted.
inline std::vector<std::string> sortedRowTexts(PredicateTables& stored) {
    stored.initializeChunks();
    std::vector<std::string> texts;
    auto collect = [&texts](DataChunk& chunk) {
        for (uint64 row = 0; row < chunk.count; row++) {
            std::string text;
            for (uint64 column = 0; column < chunk.columnCount(); column++) {
                text += (column > 0 ? "," : "") + chunk.getValue(column, row).toString();
            }
            texts.push_back(text);
        }
    };
    if (stored.getPredicate()->isDistinct()) {
        PartitionedPRLHashTable& distinct = *stored.getPartitionedPRLHashTable();
        for (uint64 offset = 0; offset < distinct.getSize();) {
            DataChunk chunk;
            chunk.initialize(distinct.getTypes());
            distinct.scan(offset, chunk, STANDARD_VECTOR_SIZE);
            offset += chunk.count;
            collect(chunk);
        }
    } else {
        for (uint64 i = 0; i < stored.getChunks().chunkCount(); i++) {
            collect(stored.getChunks().getChunk(i));
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

using PhysicalRules = std::vector<std::shared_ptr<PhysicalRule>>;

// An engine context over a schema of its own, with started workers, that parses programs
// into its tables and plans and runs batches of rules the way the evaluation loop does.
class PlannerEngine {
public:
    explicit PlannerEngine(uint64 threads = 3)
        : context(std::make_unique<Schema>("default")), parser(context), scheduler(&context),
          executor(scheduler.getQueue(), threads) {
        registerBuiltinFunctions(context.functions());
        executor.startThreads();
    }
    ~PlannerEngine() { executor.stopThreadsAndJoin(); }

    // Facts go into the tables; the rules are returned in program order.
    std::vector<Rule> parse(const std::string& program) {
        ParserContext parserContext = parser.parserContext();
        ParserInputDirector director(parserContext);
        EXPECT_EQ(director.parse(program), 0) << program << ": " << director.getFirstError();
        return std::move(director.getBuilder()->getProgram());
    }

    PredicateTables& tables(const char* name, uint32 arity) {
        return *context.schema()->getPredicateTable(context.schema()->createPredicate(&context, name, arity));
    }

    PhysicalRules plan(std::vector<Rule>& rules, bool recursive = false) {
        Planner planner(&context, recursive);
        return planner.plan(rules);
    }

    // Plans and runs the rules one batch each, in order.
    void runEach(std::vector<Rule>& rules) {
        for (Rule& rule : rules) {
            std::vector<Rule> batch;
            batch.push_back(std::move(rule));
            scheduler.scheduleRules(plan(batch));
        }
    }

    // Semi-naive evaluation of one recursive component: the heads of the recursive rules are
    // iterated until no rule derives a new row. Returns the number of iterations.
    uint64 runRecursive(std::vector<Rule>& exitRules, const std::vector<Rule>& recursiveRules) {
        std::vector<PredicateTables*> heads;
        for (const Rule& rule : recursiveRules) {
            PredicateTables& head = *context.schema()->getPredicateTable(rule.getHead()[0].getPredicate());
            head.getPredicate()->setDistinct();
            head.setRecursive(true);
            heads.push_back(&head);
        }
        if (!exitRules.empty()) {
            scheduler.scheduleRules(plan(exitRules));
        }
        uint64 iterations = 0;
        for (bool derived = true; derived; iterations++) {
            std::vector<Rule> batch;
            for (const Rule& rule : recursiveRules) {
                batch.push_back(rule.clone());
            }
            scheduler.scheduleRules(plan(batch, true));
            derived = false;
            for (PredicateTables* head : heads) {
                head->mergeDelta();
                derived = derived || head->getDeltaCount() > 0;
                head->resetDeltaCount();
            }
        }
        for (PredicateTables* head : heads) {
            head->releaseDeltas();
            head->setRecursive(false);
        }
        return iterations;
    }

    // Every row of the predicate as its values joined by ",", sorted.
    std::vector<std::string> rows(const char* name, uint32 arity) { return sortedRowTexts(tables(name, arity)); }

    ClientContext context;
    EngineParserContext parser;
    Scheduler scheduler;
    TaskExecutor executor;
};

// The names of each physical rule's atoms (source, operators, sink) without "PHYSICAL_",
// followed by its priority.
inline std::vector<std::string> planShape(const PhysicalRules& rules) {
    std::vector<std::string> shapes;
    for (const auto& rule : rules) {
        std::string shape;
        for (PhysicalAtom* atom : rule->getPhysicalAtoms()) {
            shape += atom->getName().substr(std::string("PHYSICAL_").size()) + " ";
        }
        shapes.push_back(shape + "@" + std::to_string(rule->getPriority()));
    }
    return shapes;
}

} // namespace orvane::testing
