#include <algorithm>
#include <numeric>
#include <optional>

#include "core/logger.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_cross_product.hpp"
#include "execution/operators/physical_piecewise_merge_join.hpp"
#include "execution/operators/physical_row_layout_hash_join.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "planner/physical/optimizer_messages.hpp"
#include "planner/physical/physical_optimizer.hpp"

// Join selection for the classical atoms after the first one, and the build rules of the
// join tables.

namespace orvane {

namespace {

// The two sides of a comparison that can drive the join of an atom: one variable of the atom
// (build) and one variable bound before it (probe), which must hold its value when the atom is
// joined, not only later.
struct ComparisonSides {
    std::string build;
    std::string probe;
    bool buildOnLeft;
};

std::optional<ComparisonSides> joinSides(const Atom& comparison,
                                         const std::unordered_map<std::string, uint64>& termPositions,
                                         const std::unordered_set<std::string>& boundVariables) {
    const Term& left = comparison.getTerms()[0];
    const Term& right = comparison.getTerms()[1];
    if (!isNamedVariable(left) || !isNamedVariable(right)) {
        return std::nullopt;
    }
    const bool leftIsAtoms = termPositions.count(variableName(left)) != 0;
    const bool rightIsAtoms = termPositions.count(variableName(right)) != 0;
    if (leftIsAtoms == rightIsAtoms) {
        return std::nullopt;
    }
    ComparisonSides sides{variableName(leftIsAtoms ? left : right), variableName(leftIsAtoms ? right : left),
                          leftIsAtoms};
    if (boundVariables.count(sides.probe) == 0) {
        return std::nullopt;
    }
    return sides;
}

} // namespace

PhysicalOptimizer::JoinPlan PhysicalOptimizer::planJoin(const std::unordered_set<std::string>& boundVariables,
                                                        uint64 index, Rule& rule) {
    auto& body = rule.getBody();
    Atom& atom = body[index];
    PredicateTables& tables = tablesOf(atom.getPredicate());
    JoinPlan plan;
    plan.outputColumns = atomColumns[index];
    plan.positions = atomPositions[index];

    std::unordered_map<std::string, uint64> termPositions;
    const auto& terms = atom.getTerms();
    for (uint64 i = 0; i < terms.size(); i++) {
        if (!isNamedVariable(terms[i])) {
            continue;
        }
        const std::string& name = variableName(terms[i]);
        termPositions[name] = i;
        if (boundVariables.count(name) == 0) {
            continue;
        }
        plan.keys.push_back(i);
        plan.probeColumns.push_back(columnIndex.at(name));
        auto first = std::find(plan.positions.begin(), plan.positions.end(), i);
        if (first != plan.positions.end()) {
            plan.outputColumns.erase(plan.outputColumns.begin() + (first - plan.positions.begin()));
            plan.positions.erase(std::remove(plan.positions.begin(), plan.positions.end(), i), plan.positions.end());
        }
    }

    // An equality right behind the atom between one of its variables and a value bound
    // before it joins on that value too. A negation is not extended this way: the comparison
    // filters the rows the negation lets pass, it does not narrow the negated atom.
    for (uint64 j = index + 1; !atom.isNegative() && j < body.size() && body[j].getType() == AtomType::BUILTIN; j++) {
        Atom& builtin = body[j];
        if (builtin.isOrBuiltin() || builtin.getBinop() != Binop::EQUAL) {
            continue;
        }
        const std::optional<ComparisonSides> sides = joinSides(builtin, termPositions, boundVariables);
        if (!sides) {
            continue;
        }
        plan.keys.push_back(termPositions.at(sides->build));
        plan.probeColumns.push_back(columnIndex.at(sides->probe));
        consumedAtoms[j] = true;
    }

    plan.payloads = plan.positions;
    if (bucketedJoinsForTesting() && !atom.isNegative()) {
        planTestJoin(plan, index, rule, termPositions, boundVariables);
        if (plan.kind != JoinPlan::Kind::NONE) {
            return plan;
        }
    }
    if (atom.isNegative() && tables.getCount() == 0) {
        return plan;
    }
    if (plan.keys.empty()) {
        if (atom.isNegative()) {
            plan.kind = JoinPlan::Kind::EXISTS_TEST;
            return plan;
        }
        plan.kind = JoinPlan::Kind::CROSS_PRODUCT;
        planSortMergeJoin(plan, index, rule, termPositions, boundVariables);
        return plan;
    }
    plan.kind = JoinPlan::Kind::HASH_JOIN;
    return plan;
}

void PhysicalOptimizer::generatePhysicalJoin(JoinPlan& plan, uint64 index, Rule& rule,
                                             std::vector<std::unique_ptr<PhysicalAtom>>& operators,
                                             BuiltRules& buildRules, uint64& priority) {
    Atom& atom = rule.getBody()[index];
    PredicateTables* tables = &tablesOf(atom.getPredicate());
    switch (plan.kind) {
    case JoinPlan::Kind::NONE: return;
    case JoinPlan::Kind::CROSS_PRODUCT:
        operators.push_back(
            std::make_unique<PhysicalCrossProduct>(columnTypes, plan.outputColumns, plan.positions, tables));
        return;
    case JoinPlan::Kind::EXISTS_TEST:
        operators.push_back(std::make_unique<PhysicalRowLayoutHashJoin>(
            &context, columnTypes, plan.outputColumns, plan.positions, tables, std::vector<uint64>{},
            std::vector<uint64>{}, std::vector<uint64>{}, true));
        return;
    case JoinPlan::Kind::SORT_MERGE_JOIN: {
        if (tables->existSortMergeIndex(plan.sortMergeBuildColumn, plan.payloads)) {
            priority = std::max<uint64>(priority, 1);
        } else {
            generateSortMergeBuildRules(tables, plan.sortMergeBuildColumn, plan.payloads, buildRules, priority);
        }
        std::vector<uint64> payloads = plan.payloads;
        operators.push_back(std::make_unique<PhysicalPieceWiseSortMergeJoin>(
            &context, columnTypes, plan.outputColumns, plan.positions, tables, plan.sortMergeBuildColumn,
            plan.sortMergeProbeColumn, plan.sortMergeBinop, payloads));
        return;
    }
    case JoinPlan::Kind::BUCKETED_HASH_JOIN:
    case JoinPlan::Kind::NESTED_LOOP: generateBucketedJoin(plan, tables, operators, buildRules, priority); return;
    case JoinPlan::Kind::HASH_JOIN: break;
    }
    Predicate* predicate = tables->getPredicate();
    const bool builtHere = isRowLayoutHTRuleHTCreated(predicate, plan.keys, plan.payloads);
    if (!builtHere && (tables->isRecursive() || !tables->existJoinRLHashTable(plan.keys, plan.payloads))) {
        generateJoinRLHTBuildRules(tables, plan.keys, plan.payloads, buildRules, priority);
    } else if (builtHere) {
        priority = std::max<uint64>(priority, 1);
    }
    operators.push_back(std::make_unique<PhysicalRowLayoutHashJoin>(
        &context, columnTypes, plan.outputColumns, plan.positions, tables, plan.keys, plan.payloads,
        plan.probeColumns, atom.isNegative()));
}

// Only an order comparison right behind the atom, between one of its variables and a value
// bound before it, of the same type on both sides (sort keys of different types do not
// compare), can drive the join; the others stay filters after a cross product. The index of
// an iterated predicate would go stale within the batch, so recursion keeps the cross product.
void PhysicalOptimizer::planSortMergeJoin(JoinPlan& plan, uint64 index, Rule& rule,
                                          const std::unordered_map<std::string, uint64>& termPositions,
                                          const std::unordered_set<std::string>& boundVariables) {
    auto& body = rule.getBody();
    PredicateTables& tables = tablesOf(body[index].getPredicate());
    if (recursive || tables.isRecursive()) {
        return;
    }
    const std::vector<LogicalType> storedTypes = tables.getTypes();
    bool chosen = false;
    uint64 chosenAtom = 0;
    for (uint64 j = index + 1; j < body.size() && body[j].getType() == AtomType::BUILTIN; j++) {
        Atom& builtin = body[j];
        if (builtin.isOrBuiltin() || builtin.getTerms().size() < 2 ||
            (consumedAtoms.count(j) != 0 && consumedAtoms.at(j))) {
            continue;
        }
        const Binop op = builtin.getBinop();
        if (op != Binop::LESS && op != Binop::GREATER && op != Binop::LESS_OR_EQUAL &&
            op != Binop::GREATER_OR_EQUAL) {
            continue;
        }
        const std::optional<ComparisonSides> sides = joinSides(builtin, termPositions, boundVariables);
        if (!sides) {
            continue;
        }
        const bool leftIsAtoms = sides->buildOnLeft;
        const uint64 buildColumn = termPositions.at(sides->build);
        const uint64 probeColumn = columnIndex.at(sides->probe);
        if (columnTypes[probeColumn] != storedTypes[buildColumn]) {
            continue;
        }
        const bool indexed = tables.existSortMergeIndex(buildColumn, plan.payloads);
        if (chosen && !indexed) {
            continue;
        }
        chosen = true;
        chosenAtom = j;
        plan.sortMergeBuildColumn = buildColumn;
        plan.sortMergeProbeColumn = probeColumn;
        // The probe value stands on the left of the join's comparison.
        plan.sortMergeBinop = leftIsAtoms ? getFlippedBinop(op) : op;
        if (indexed) {
            break;
        }
    }
    if (chosen) {
        plan.kind = JoinPlan::Kind::SORT_MERGE_JOIN;
        consumedAtoms[chosenAtom] = true;
    }
}

void PhysicalOptimizer::generateSortMergeBuildRules(PredicateTables* tables, uint64 column,
                                                    std::vector<uint64>& payloads, BuiltRules& buildRules,
                                                    uint64& priority) {
    const std::vector<LogicalType> types = tables->getTypes();
    tables->createSortMergeIndex(types, column, payloads);
    std::vector<uint64> sinkProjected = allColumns(tables);
    std::vector<uint64> sinkSelected = allColumns(tables);
    std::vector<uint64> indexPayloads = payloads;
    addScanBuildRule(tables, types,
                     std::make_unique<PhysicalPieceWiseSortMergeJoin>(&context, types, sinkProjected, sinkSelected,
                                                                      tables, column, indexPayloads,
                                                                      PhysicalHashType::BUILD_SINK),
                     buildRules, priority, ScanRows::FULL);
}

void PhysicalOptimizer::planTestJoin(JoinPlan& plan, uint64 index, Rule& rule,
                                     const std::unordered_map<std::string, uint64>& termPositions,
                                     const std::unordered_set<std::string>& boundVariables) {
    auto& body = rule.getBody();
    for (uint64 j = index + 1; j < body.size() && body[j].getType() == AtomType::BUILTIN; j++) {
        Atom& builtin = body[j];
        const Binop op = builtin.getBinop();
        if (builtin.isOrBuiltin() || builtin.getTerms().size() != 2 || op == Binop::EQUAL || op < Binop::UNEQUAL ||
            op > Binop::GREATER_OR_EQUAL || (consumedAtoms.count(j) != 0 && consumedAtoms.at(j))) {
            continue;
        }
        const std::optional<ComparisonSides> sides = joinSides(builtin, termPositions, boundVariables);
        if (!sides) {
            continue;
        }
        // The probe value stands on the left of a join condition.
        plan.conditions.push_back(Expression::generateExpression(sides->buildOnLeft ? getFlippedBinop(op) : op,
                                                                 columnIndex.at(sides->probe),
                                                                 termPositions.at(sides->build)));
        consumedAtoms[j] = true;
    }
    if (!plan.keys.empty()) {
        plan.kind = JoinPlan::Kind::BUCKETED_HASH_JOIN;
    } else if (!plan.conditions.empty()) {
        plan.kind = JoinPlan::Kind::NESTED_LOOP;
    }
}

bool PhysicalOptimizer::isRowLayoutHTRuleHTCreated(Predicate* predicate, const std::vector<uint64>& keys,
                                                   const std::vector<uint64>& payloads) {
    for (RowLayoutJoinHashTable* table : builtJoinTables[predicate]) {
        if (table->checkKeysAndPayloads(keys, payloads)) {
            return true;
        }
    }
    return false;
}

void PhysicalOptimizer::generateJoinRLHTBuildRules(PredicateTables* tables, std::vector<uint64>& keys,
                                                   std::vector<uint64>& payloads, BuiltRules& buildRules,
                                                   uint64& priority) {
    const std::vector<LogicalType> types = tables->getTypes();
    // The rows of an iterated predicate grow with every iteration: its join table takes in each
    // delta rather than being rebuilt from the full table.
    ScanRows rows = ScanRows::FULL;
    if (tables->isRecursive()) {
        rows = tables->claimRecursiveJoinTable(keys, payloads) == ScanRows::FULL ? ScanRows::FULL_THEN_DELTA
                                                                               : ScanRows::DELTA;
    }
    std::unique_ptr<RowLayoutJoinHashTable>& table = tables->getJoinRLHashTable(keys, payloads);
    if (!tables->isRecursive() && !table->checksTypes(types)) {
        log_message("WARNING", optimizer_messages::CASTING_JOIN_WARNING, tables->getPredicate()->getName());
        RowLayoutJoinHashTable::cast(context.bufferManager(), table, types);
    }
    builtJoinTables[tables->getPredicate()].push_back(table.get());

    std::vector<uint64> sinkProjected = allColumns(tables);
    std::vector<uint64> sinkSelected = allColumns(tables);
    addScanBuildRule(tables, types,
                     std::make_unique<PhysicalRowLayoutHashJoin>(&context, types, sinkProjected, sinkSelected, tables,
                                                                 keys, payloads, PhysicalHashType::BUILD_SINK),
                     buildRules, priority, rows);
}

std::vector<uint64> PhysicalOptimizer::allColumns(PredicateTables* tables) {
    std::vector<uint64> all(tables->getPredicate()->getArity());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

void PhysicalOptimizer::addScanBuildRule(PredicateTables* tables, const std::vector<LogicalType>& types,
                                         std::unique_ptr<PhysicalAtom> sink, BuiltRules& buildRules,
                                         uint64& priority, ScanRows rows) {
    std::vector<uint64> scanProjected = allColumns(tables);
    std::vector<uint64> scanSelected = allColumns(tables);
    std::unique_ptr<PhysicalAtom> source =
        std::make_unique<PhysicalChunkScan>(types, scanProjected, scanSelected, tables, rows);
    std::vector<std::unique_ptr<PhysicalAtom>> noOperators;
    buildRules.push_back(std::make_shared<PhysicalRule>(source, sink, noOperators, 0));
    // The rule reading the structure runs after the build rules of priority 0.
    priority = std::max<uint64>(priority, 1);
}

} // namespace orvane
