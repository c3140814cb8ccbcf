#include "planner/physical/physical_optimizer.hpp"

#include <algorithm>

#include "core/error_handler.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/hash_tables/row_layout_join_hash_table.hpp"
#include "planner/physical/optimizer_messages.hpp"
#include "planner/physical/semi_naive_variant.hpp"

namespace orvane {

PhysicalOptimizer::PhysicalOptimizer(ClientContext& context, bool recursive)
    : context(context), recursive(recursive) {
    columnIndex.max_load_factor(1.0);
    variableTypes.max_load_factor(1.0);
    consumedAtoms.max_load_factor(1.0);
    bindData.max_load_factor(1.0);
    builtJoinTables.max_load_factor(1.0);
}

PhysicalOptimizer::~PhysicalOptimizer() = default;

void PhysicalOptimizer::clear() {
    atomColumns.clear();
    headColumns.clear();
    columnTypes.clear();
    columnIndex.clear();
    variableTypes.clear();
    atomPositions.clear();
    consumedAtoms.clear();
    bindData.clear();
    deltaAtom = NO_DELTA_ATOM;
}

PredicateTables& PhysicalOptimizer::tablesOf(Predicate* predicate) {
    return *context.schema()->getPredicateTable(predicate);
}

bool PhysicalOptimizer::readsFullRecursiveTable(PredicateTables& tables) const {
    return recursive && tables.isRecursive() && tables.getPredicate()->isDistinct();
}

uint64 PhysicalOptimizer::rowsRead(PredicateTables& tables, bool delta) {
    if (delta || !readsFullRecursiveTable(tables)) {
        return tables.getCount();
    }
    tables.initializeChunks();
    return tables.getPartitionedPRLHashTable()->getSize();
}

bool PhysicalOptimizer::canBeSkipped(Rule& rule) {
    auto& body = rule.getBody();
    for (uint64 i = 0; i < body.size(); i++) {
        const Atom& atom = body[i];
        if (atom.getType() == AtomType::CLASSICAL && !atom.isNegative() &&
            rowsRead(tablesOf(atom.getPredicate()), i == deltaAtom) == 0) {
            return true;
        }
        // An aggregate over no row has no group, and derives nothing.
        if (atom.getType() == AtomType::AGGREGATION && aggregateHasNoGroups(atom)) {
            return true;
        }
    }
    return false;
}

void PhysicalOptimizer::checkSupported(Rule& rule) {
    const Atom& head = rule.getHead().at(0);
    if (head.getType() != AtomType::EXTERNAL && head.getPredicate() != nullptr) {
        if (rule.hasLimit() && recursive && tablesOf(head.getPredicate()).isRecursive()) {
            ErrorHandler::errorNotImplemented(optimizer_messages::LIMIT_ON_RECURSIVE_RULE);
        }
    }
}

std::vector<uint64> PhysicalOptimizer::findRecursiveAtoms(Rule& rule) {
    std::vector<uint64> found;
    if (!recursive) {
        return found;
    }
    auto& body = rule.getBody();
    for (uint64 i = 0; i < body.size(); i++) {
        const Atom& atom = body[i];
        if (atom.getType() == AtomType::CLASSICAL && !atom.isNegative() &&
            readsFullRecursiveTable(tablesOf(atom.getPredicate()))) {
            found.push_back(i);
        }
    }
    return found;
}

std::unordered_map<Predicate*, std::vector<LogicalType>> PhysicalOptimizer::getHeadTypes(Rule& rule) {
    std::unordered_map<Predicate*, std::vector<LogicalType>> headTypes;
    // A head table function consumes the rows: there is no table whose types could change.
    if (rule.getHead().empty() || rule.getHead()[0].getType() == AtomType::EXTERNAL || canBeSkipped(rule)) {
        return headTypes;
    }
    findColsAndTypes(rule);
    std::vector<LogicalType> types;
    for (uint64 column : headColumns.at(0)) {
        types.push_back(columnTypes[column]);
    }
    headTypes.emplace(rule.getHead()[0].getPredicate(), std::move(types));
    return headTypes;
}

PhysicalOptimizer::BuiltRules PhysicalOptimizer::optimize(Rule& rule) {
    if (rule.getHead().empty()) {
        return {};
    }
    checkSupported(rule);
    const std::vector<uint64> recursiveAtoms = findRecursiveAtoms(rule);
    if (recursiveAtoms.empty()) {
        auto& body = rule.getBody();
        if (!body.empty() && body[0].getType() == AtomType::CLASSICAL && body[0].isNegative()) {
            // A negation tests rows; it cannot produce them.
            Rule reordered = moveRowSourceFirst(rule);
            return optimizeVariant(reordered, NO_DELTA_ATOM);
        }
        return optimizeVariant(rule, NO_DELTA_ATOM);
    }
    BuiltRules result;
    for (uint64 atom : recursiveAtoms) {
        Rule variant = moveAtomFirst(rule, atom);
        BuiltRules rules = optimizeVariant(variant, 0);
        result.insert(result.end(), rules.begin(), rules.end());
        clear();
    }
    return result;
}

PhysicalOptimizer::BuiltRules PhysicalOptimizer::optimizeVariant(Rule& rule, uint64 delta) {
    deltaAtom = delta;
    if (canBeSkipped(rule)) {
        skippedRules = true;
        return {};
    }
    findColsAndTypes(rule);
    return createPhysicalRules(rule);
}

uint64 PhysicalOptimizer::addColumn(const LogicalType& type) {
    columnTypes.push_back(type);
    return columnTypes.size() - 1;
}

} // namespace orvane
