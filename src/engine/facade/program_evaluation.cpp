#include <string>
#include <unordered_set>

#include "engine/facade/program_evaluation.hpp"

#include "engine/catalog/client_context.hpp"
#include "engine/catalog/engine_parser_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "parser/predicate.hpp"
#include "planner/rewriters/aggregates_rewriter.hpp"
#include "planner/rewriters/metadata_agg_rewriter.hpp"
#include "planner/physical/planner.hpp"
#include "planner/stratification/statement_dependency.hpp"

namespace orvane {

namespace {

// The tables of the distinct heads of the rules, in the order in which they first appear.
std::vector<PredicateTables*> headTables(Schema& schema, std::vector<Rule>& rules) {
    std::vector<PredicateTables*> tables;
    std::unordered_set<Predicate*> seen;
    for (Rule& rule : rules) {
        Predicate* head = rule.getHead()[0].getPredicate();
        if (seen.insert(head).second) {
            tables.push_back(schema.getPredicateTable(head).get());
        }
    }
    return tables;
}

// Whether every rule either can run again or need not (SKIP: it filled a structure over rows
// that do not change).
bool reusableForIterations(const std::vector<std::shared_ptr<PhysicalRule>>& rules) {
    for (const auto& rule : rules) {
        if (rule->rerun() == PhysicalAtom::Rerun::NEVER) {
            return false;
        }
    }
    return true;
}

// The rules of a reusable plan that later iterations run.
std::vector<std::shared_ptr<PhysicalRule>> rulesToRunAgain(const std::vector<std::shared_ptr<PhysicalRule>>& rules) {
    std::vector<std::shared_ptr<PhysicalRule>> again;
    for (const auto& rule : rules) {
        if (rule->rerun() == PhysicalAtom::Rerun::AGAIN) {
            again.push_back(rule);
        }
    }
    return again;
}

// The column types of each table, in order.
std::vector<std::vector<LogicalType>> columnTypes(const std::vector<PredicateTables*>& tables) {
    std::vector<std::vector<LogicalType>> types;
    types.reserve(tables.size());
    for (PredicateTables* table : tables) {
        types.push_back(table->getTypes());
    }
    return types;
}

} // namespace

ProgramEvaluation::ProgramEvaluation(ClientContext& context, Scheduler& scheduler, std::string& profilingText)
    : context(context), scheduler(scheduler), profilingText(profilingText) {
    scheduler.setProfiling(context.options().printProfiling);
}

void ProgramEvaluation::processProgram(std::vector<Rule>& rules) {
    // Aggregates read input predicates filled by rules of their own, which the ordering puts
    // in an earlier stratum. Their names must differ from those of earlier evaluations.
    uint64 inputPredicates = 0;
    for (Predicate* predicate : context.schema()->getPredicates()) {
        const std::string name = predicate->getName();
        inputPredicates += name.rfind(Predicate::INTERNAL_PREDICATE_AGG_PREFIX, 0) == 0 ? 1 : 0;
    }
    // Aggregates that the Parquet footers answer become facts before the others are rewritten.
    MetadataAggRewriter(context).rewrite(rules);
    EngineParserContext catalog(context);
    AggregatesRewriter aggregates(catalog, inputPredicates);
    aggregates.rewrite(rules);
    // Ordering refuses every program it cannot evaluate before the first bucket runs.
    StatementDependency dependency(std::move(rules));
    std::vector<RulesBucket> buckets = dependency.orderRules();
    for (RulesBucket& bucket : buckets) {
        processBucketRules(bucket);
    }
}

void ProgramEvaluation::processBucketRules(RulesBucket& bucket) {
    // Every head of a recursive rule has set semantics before anything of the bucket runs:
    // the semi-naive deltas are the rows new to its distinct table.
    for (PredicateTables* table : headTables(*context.schema(), bucket.recursiveRules)) {
        table->setRecursive(true);
        table->getPredicate()->setDistinct();
    }
    try {
        processExit(bucket);
        processRecursive(bucket);
    } catch (...) {
        // A head left recursive would show later evaluations only its last delta.
        endRecursion(bucket);
        scheduler.clearThreadContexts();
        throw;
    }
    scheduler.clearThreadContexts();
}

void ProgramEvaluation::processExit(RulesBucket& bucket) {
    Planner planner(&context, false);
    std::vector<std::shared_ptr<PhysicalRule>> physicalRules = planner.plan(bucket.exitRules);
    scheduler.scheduleRules(physicalRules);
    if (context.options().printProfiling) {
        appendProfiles("Rule: ", physicalRules);
    }
}

void ProgramEvaluation::processRecursive(RulesBucket& bucket) {
    std::vector<Rule>& recursiveRules = bucket.recursiveRules;
    if (recursiveRules.empty()) {
        return;
    }
    const std::vector<PredicateTables*> heads = headTables(*context.schema(), recursiveRules);
    // Planning rewrites its rules in place: a plan is made from fresh clones, which live as
    // long as its physical rules.
    std::vector<Rule> clones;
    std::vector<std::shared_ptr<PhysicalRule>> physicalRules;
    bool reuse = false;
    for (uint64 iteration = 0;; iteration++) {
        const bool planned = !reuse;
        if (reuse) {
            for (PredicateTables* head : heads) {
                head->initializeDelta();
            }
            for (const auto& rule : physicalRules) {
                rule->prepareRunAgain();
            }
        } else {
            physicalRules.clear();
            clones.clear();
            for (const Rule& rule : recursiveRules) {
                clones.push_back(rule.clone());
            }
            const std::vector<std::vector<LogicalType>> typesBefore = columnTypes(heads);
            Planner planner(&context, true);
            physicalRules = planner.plan(clones);
            // A plan made while head typing still widened a table casts each head to the
            // narrower types it began with: only the plan of a pass that changed no types
            // holds for every later iteration.
            reuse = !planner.hasSkippedRules() && reusableForIterations(physicalRules) &&
                    columnTypes(heads) == typesBefore;
        }
        scheduler.scheduleRules(physicalRules);
        if (context.options().printProfiling) {
            appendProfiles("Rule (iter " + std::to_string(iteration) + "): ", physicalRules);
        }
        // The profile of the next iteration starts from nothing, also when it reruns these atoms.
        scheduler.clearThreadContexts();
        if (planned && reuse) {
            physicalRules = rulesToRunAgain(physicalRules);
        }
        uint64 newRows = 0;
        for (PredicateTables* head : heads) {
            head->mergeDelta();
            newRows += head->getDeltaCount();
            head->resetDeltaCount();
        }
        if (newRows == 0) {
            break;
        }
    }
    endRecursion(bucket);
}

void ProgramEvaluation::endRecursion(RulesBucket& bucket) {
    for (PredicateTables* table : headTables(*context.schema(), bucket.recursiveRules)) {
        table->setRecursive(false);
        table->releaseDeltas();
    }
}

void ProgramEvaluation::appendProfiles(const std::string& heading,
                                       const std::vector<std::shared_ptr<PhysicalRule>>& rules) {
    const PhysicalAtomProfiler& profile = scheduler.getAtomProfiler();
    for (const auto& rule : rules) {
        profilingText += heading + rule->toString() + "\n" + profile.toString(rule->getPhysicalAtoms()) + "\n";
    }
}

} // namespace orvane
