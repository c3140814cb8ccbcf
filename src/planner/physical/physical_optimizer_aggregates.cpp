#include <algorithm>
#include <unordered_set>

#include "core/error_handler.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/functions/aggregate_function.hpp"
#include "execution/hash_tables/partitioned_agg_ht.hpp"
#include "execution/operators/physical_partitioned_aggregate.hpp"
#include "parser/predicate.hpp"
#include "planner/physical/optimizer_messages.hpp"
#include "planner/physical/physical_optimizer.hpp"

// Aggregates: an aggregate atom reads the table of its input predicate "#AGG...", which the
// rule with that predicate as head fills in an earlier stratum.

namespace orvane {

namespace {

// Morsels of 4096 rows each.
constexpr uint64 MAXIMUM_HINTED_MORSELS = 256;

// The input atom of an aggregate, the only atom the aggregate rewriter leaves in its body.
const Atom& inputAtom(const Atom& atom) {
    if (atom.getAggsAtoms().empty()) {
        ErrorHandler::errorGeneric(optimizer_messages::AGGREGATE_PAYLOAD_NOT_FOUND);
    }
    return atom.getAggsAtoms()[0];
}

AggregateFunction* aggregateFunction(FunctionRegister& functions, const std::string& name, const LogicalType& type) {
    std::shared_ptr<Function> function = functions.getFunction(name, {type});
    if (function == nullptr) {
        ErrorHandler::errorGeneric(optimizer_messages::AGGREGATE_FUNCTION_MISSING + name + " over " +
                                   type.toString());
    }
    // Functions named like aggregates are made by the aggregate generators, which keep them
    // for the life of the register.
    return static_cast<AggregateFunction*>(function.get());
}

} // namespace

uint64 getAggPayloadIndex(const Atom& atom, uint64 i) {
    const auto& aggTerms = atom.getAggTerms();
    if (i >= aggTerms.size() || !isNamedVariable(aggTerms[i])) {
        ErrorHandler::errorGeneric(optimizer_messages::AGGREGATE_PAYLOAD_NOT_FOUND);
    }
    const auto& terms = inputAtom(atom).getTerms();
    for (uint64 j = 0; j < terms.size(); j++) {
        if (isNamedVariable(terms[j]) && variableName(terms[j]) == variableName(aggTerms[i])) {
            return j;
        }
    }
    ErrorHandler::errorGeneric(optimizer_messages::AGGREGATE_PAYLOAD_NOT_FOUND);
}

std::vector<uint64> findPayloadIndices(const Atom& atom, PredicateTables* tables) {
    const Predicate::AggregatePredicateInfo info =
        Predicate::parseAggregateInternalPredicate(tables->getPredicate()->getName());
    const std::vector<std::string> names = atom.getAggregateFunctionNames();
    std::vector<uint64> indices;
    for (uint64 i = 0; i < names.size(); i++) {
        const uint64 payload = getAggPayloadIndex(atom, i);
        for (uint64 j = 0; j < info.payloads.size() && j < info.functions.size(); j++) {
            if (info.payloads[j] == payload && info.functions[j] == names[i]) {
                indices.push_back(j);
                break;
            }
        }
    }
    if (indices.size() != names.size()) {
        // A function without its result would leave its column unfilled.
        ErrorHandler::errorGeneric(optimizer_messages::AGGREGATE_PAYLOAD_NOT_FOUND);
    }
    return indices;
}

bool PhysicalOptimizer::isAggregateHead(Rule& rule) {
    const Atom& head = rule.getHead().at(0);
    if (head.getType() == AtomType::EXTERNAL || head.getPredicate() == nullptr) {
        return false;
    }
    const std::string name = head.getPredicate()->getName();
    return name.rfind(Predicate::INTERNAL_PREDICATE_AGG_PREFIX, 0) == 0;
}

bool PhysicalOptimizer::aggregateHasNoGroups(const Atom& atom) {
    PartitionedAggHT* table = tablesOf(inputAtom(atom).getPredicate()).getPartitionedAggHashTable();
    return table == nullptr || table->getSize() == 0;
}

void PhysicalOptimizer::findColsAndTypesAggregateAtom(Atom& atom) {
    const Atom& input = inputAtom(atom);
    const std::vector<LogicalType> types = tablesOf(input.getPredicate()).getTypes();
    if (atom.hasExplicitGroups()) {
        const auto& terms = input.getTerms();
        for (const Term& group : atom.getAggGroupTerms()) {
            if (!isNamedVariable(group)) {
                continue;
            }
            for (uint64 j = 0; j < terms.size(); j++) {
                if (isNamedVariable(terms[j]) && variableName(terms[j]) == variableName(group)) {
                    giveNewColumn(variableName(group), types.at(j));
                    break;
                }
            }
        }
    }
    std::vector<uint64> columns;
    const std::vector<std::string> names = atom.getAggregateFunctionNames();
    const std::vector<Term> targets = atom.getAssignmentTerms();
    if (targets.size() != names.size()) {
        ErrorHandler::errorGeneric(optimizer_messages::UNBOUND_VARIABLE + atom.toString());
    }
    for (uint64 i = 0; i < names.size(); i++) {
        const uint64 payload = getAggPayloadIndex(atom, i);
        AggregateFunction* function = aggregateFunction(context.functions(), names[i], types.at(payload));
        if (!isNamedVariable(targets[i])) {
            ErrorHandler::errorGeneric(optimizer_messages::UNBOUND_VARIABLE + atom.toString());
        }
        columns.push_back(giveNewColumn(variableName(targets[i]), function->returnType));
    }
    atomColumns.push_back(std::move(columns));
    atomPositions.emplace_back();
}

std::vector<uint64> PhysicalOptimizer::aggregateGroupColumns(const Atom& atom) {
    std::vector<uint64> groups;
    for (const Term& term : inputAtom(atom).getTerms()) {
        if (isNamedVariable(term)) {
            auto found = columnIndex.find(variableName(term));
            if (found != columnIndex.end()) {
                groups.push_back(found->second);
            }
        }
    }
    return groups;
}

std::unique_ptr<PhysicalAtom> PhysicalOptimizer::generatePhysicalAggSource(Atom& atom, std::vector<uint64>& columns) {
    PredicateTables* tables = &tablesOf(inputAtom(atom).getPredicate());
    const std::vector<uint64> groups = aggregateGroupColumns(atom);
    const std::vector<uint64> payloads = findPayloadIndices(atom, tables);
    return std::make_unique<PhysicalPartitionedAggHT>(context.bufferManager(), columnTypes, columns, groups, payloads,
                                                      tables->getPartitionedAggHashTable());
}

void PhysicalOptimizer::generatePhysicalAgg(Atom& atom, std::vector<uint64>& columns,
                                            std::vector<std::unique_ptr<PhysicalAtom>>& operators) {
    PredicateTables* tables = &tablesOf(inputAtom(atom).getPredicate());
    const std::vector<uint64> groups = aggregateGroupColumns(atom);
    const std::vector<uint64> payloads = findPayloadIndices(atom, tables);
    std::vector<uint64> projected = columns;
    std::vector<uint64> selected;
    operators.push_back(std::make_unique<PhysicalPartitionedAggHT>(context.bufferManager(), columnTypes, projected, selected, groups,
                                                                   payloads, tables->getPartitionedAggHashTable(),
                                                                   atom.hasExplicitGroups()));
}

bool PhysicalOptimizer::bodyRowsAreDistinctElements(Rule& rule) {
    // One positive atom over a stored set, read whole, every column a variable of its own
    // that reaches the head unconverted: distinct body rows are distinct head rows, so a
    // distinct step would drop nothing. A repeated variable, a constant or an anonymous
    // column, a second atom or comparison, a bag, a delta or a head cast breaks this.
    const std::vector<Atom>& body = rule.getBody();
    const PredicateTables& head = tablesOf(rule.getHead()[0].getPredicate());
    if (recursive || head.isRecursive() || body.size() != 1 || atomColumns.empty() || headColumns.empty()) {
        return false;
    }
    const Atom& atom = body[0];
    if (atom.getType() != AtomType::CLASSICAL || atom.isNegative() || atom.getPredicate() == nullptr ||
        !atom.getPredicate()->isDistinct() || tablesOf(atom.getPredicate()).isRecursive()) {
        return false;
    }
    const std::vector<uint64>& columns = atomColumns[0];
    if (columns.size() != atom.getTerms().size() || columns.size() != atom.getPredicate()->getArity()) {
        return false;
    }
    const std::unordered_set<uint64> distinctColumns(columns.begin(), columns.end());
    const std::unordered_set<uint64> headed(headColumns[0].begin(), headColumns[0].end());
    if (distinctColumns.size() != columns.size()) {
        return false;
    }
    return std::all_of(columns.begin(), columns.end(), [&](uint64 column) { return headed.count(column) != 0; });
}

std::unique_ptr<PhysicalAtom> PhysicalOptimizer::generateAggregateSink(Rule& rule, uint64 sourceThreads) {
    PredicateTables* tables = &tablesOf(rule.getHead()[0].getPredicate());
    const Predicate::AggregatePredicateInfo info =
        Predicate::parseAggregateInternalPredicate(tables->getPredicate()->getName());
    std::vector<uint64> columns = headColumns[0];
    std::vector<AggregateFunction*> aggregates;
    for (uint64 k = 0; k < info.functions.size() && k < info.payloads.size(); k++) {
        const LogicalType type = columnTypes[columns.at(info.payloads[k])];
        aggregates.push_back(aggregateFunction(context.functions(), info.functions[k], type));
    }
    // Only a hint for the partitions' first size, as the tables grow: bounded so that a source
    // reporting no thread limit does not make them reserve a huge directory up front.
    const uint64 expectedRows = std::min<uint64>(sourceThreads, MAXIMUM_HINTED_MORSELS) * 4096;
    auto& table = tables->createPartitionedAggHashTable(info.groups, info.payloads, aggregates, expectedRows);
    table->setDistinct(info.distinct && !bodyRowsAreDistinctElements(rule));
    std::vector<uint64> selected;
    return std::make_unique<PhysicalPartitionedAggHT>(context.bufferManager(), columnTypes, columns, selected, tables, info.groups,
                                                      info.payloads, aggregates);
}

} // namespace orvane
