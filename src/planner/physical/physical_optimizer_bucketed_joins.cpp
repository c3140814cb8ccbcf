#include <algorithm>
#include <atomic>

#include "engine/catalog/predicate_tables.hpp"
#include "execution/hash_tables/join_hash_table.hpp"
#include "execution/operators/physical_hash_join.hpp"
#include "execution/operators/physical_nested_loop.hpp"
#include "execution/operators/physical_nope_output.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "planner/physical/physical_optimizer.hpp"

// The bucketed hash join and the nested-loop join: their build rules and operators. The join
// selection only chooses them under the test switch.

namespace orvane {

namespace {

std::atomic<bool> bucketedJoins = false;

} // namespace

void PhysicalOptimizer::setBucketedJoinsForTesting(bool enabled) {
    bucketedJoins.store(enabled);
}

bool PhysicalOptimizer::bucketedJoinsForTesting() {
    return bucketedJoins.load();
}

void PhysicalOptimizer::generateBucketedJoin(JoinPlan& plan, PredicateTables* tables,
                                             std::vector<std::unique_ptr<PhysicalAtom>>& operators,
                                             BuiltRules& buildRules, uint64& priority) {
    if (plan.kind == JoinPlan::Kind::NESTED_LOOP) {
        operators.push_back(std::make_unique<PhysicalNestedLoop>(columnTypes, plan.outputColumns, plan.positions,
                                                                 tables, plan.conditions));
        return;
    }
    // The keys are the first conditions, so that the probe walks single buckets.
    std::vector<Expression> conditions;
    for (uint64 i = 0; i < plan.keys.size(); i++) {
        conditions.push_back(Expression::generateExpression(Binop::EQUAL, plan.probeColumns[i], plan.keys[i]));
    }
    // The table stores what the join reads: the payloads and the build sides of the conditions.
    std::vector<uint64> payloads = plan.payloads;
    for (Expression& condition : plan.conditions) {
        payloads.push_back(condition.right.columns[0]);
        conditions.push_back(std::move(condition));
    }
    std::sort(payloads.begin(), payloads.end());
    payloads.erase(std::unique(payloads.begin(), payloads.end()), payloads.end());

    const auto& built = builtBucketedTables[tables->getPredicate()];
    const bool builtHere = std::any_of(built.begin(), built.end(), [&](const std::shared_ptr<JoinHashTable>& table) {
        return table->checkKeys(plan.keys, payloads);
    });
    if (builtHere) {
        priority = std::max<uint64>(priority, 2);
    } else if (tables->isRecursive() || !tables->existJoinHashTable(plan.keys, payloads) ||
               !tables->getJoinHashTable(plan.keys, payloads)->isReady()) {
        generateHTBuildRules(tables, plan.keys, payloads, buildRules, priority);
    }
    operators.push_back(std::make_unique<PhysicalHashJoin>(columnTypes, plan.outputColumns, plan.positions, tables,
                                                           plan.keys, payloads, plan.probeColumns, conditions));
}

void PhysicalOptimizer::generateHTBuildRules(PredicateTables* tables, std::vector<uint64>& keys,
                                             std::vector<uint64>& payloads, BuiltRules& buildRules,
                                             uint64& priority) {
    // A table is never refilled: rows added since it was built (an iterated predicate's) need
    // a new one.
    builtBucketedTables[tables->getPredicate()].push_back(tables->rebuildJoinHashTable(keys, payloads));
    const std::vector<LogicalType> types = tables->getTypes();
    std::vector<uint64> sinkProjected = allColumns(tables);
    std::vector<uint64> sinkSelected = allColumns(tables);
    addScanBuildRule(tables, types,
                     std::make_unique<PhysicalHashJoin>(types, sinkProjected, sinkSelected, tables, keys, payloads,
                                                        PhysicalHashType::BUILD_SINK),
                     buildRules, priority, ScanRows::FULL);

    std::vector<uint64> sourceProjected = allColumns(tables);
    std::vector<uint64> sourceSelected = allColumns(tables);
    std::unique_ptr<PhysicalAtom> source = std::make_unique<PhysicalHashJoin>(
        types, sourceProjected, sourceSelected, tables, keys, payloads, PhysicalHashType::BUILD_DIRECTORY);
    std::vector<uint64> nopeProjected = allColumns(tables);
    std::vector<uint64> nopeSelected = allColumns(tables);
    std::unique_ptr<PhysicalAtom> sink = std::make_unique<PhysicalNopeOutput>(types, nopeProjected, nopeSelected);
    std::vector<std::unique_ptr<PhysicalAtom>> noOperators;
    buildRules.push_back(std::make_shared<PhysicalRule>(source, sink, noOperators, 1));
    priority = std::max<uint64>(priority, 2);
}

} // namespace orvane
