#include <algorithm>

#include "core/error_handler.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/operators/physical_chunk_output.hpp"
#include "execution/operators/physical_chunk_scan.hpp"
#include "execution/operators/physical_column_cast.hpp"
#include "execution/operators/physical_expression.hpp"
#include "execution/operators/physical_pred_function.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "execution/operators/physical_top_n.hpp"
#include "execution/functions/table_function_roles.hpp"
#include "planner/physical/optimizer_messages.hpp"
#include "planner/physical/physical_optimizer.hpp"

// Operator generation: the pipeline of one bound rule.

namespace orvane {

namespace {

// The number of rule columns a comparison or assignment side reads.
uint64 columnsRead(const Term& term) {
    if (term.getType() == TermType::VARIABLE) {
        return term.isAnonymous() ? 0 : 1;
    }
    if (term.getType() != TermType::ARITH) {
        return 0;
    }
    uint64 count = 0;
    for (const Term& operand : term.getOperands()) {
        count += columnsRead(operand);
    }
    return count;
}

// The chain of one side, taking its columns from the front of the atom's column list.
Operands takeOperands(const Term& term, const std::vector<uint64>& columns, uint64& cursor) {
    Operands operands;
    const uint64 count = columnsRead(term);
    for (uint64 i = 0; i < count; i++) {
        operands.columns.push_back(columns.at(cursor++));
    }
    if (term.getType() == TermType::ARITH) {
        operands.operators = term.getOperators();
    }
    return operands;
}

} // namespace

PhysicalOptimizer::BuiltRules PhysicalOptimizer::createPhysicalRules(Rule& rule) {
    auto& body = rule.getBody();
    if (body.empty()) {
        ErrorHandler::errorGeneric(optimizer_messages::NO_ROW_SOURCE + rule.toString());
    }
    BuiltRules result;
    uint64 priority = 0;

    // Joins are decided and head casts added first, so that every operator is built over the
    // final column list.
    std::vector<JoinPlan> joins(body.size());
    std::unordered_set<std::string> bound;
    body.at(0).getVariables(bound);
    for (uint64 i = 1; i < body.size(); i++) {
        if (consumedAtoms.count(i) != 0 && consumedAtoms.at(i)) {
            continue;
        }
        if (body[i].getType() == AtomType::CLASSICAL) {
            joins[i] = planJoin(bound, i, rule);
        }
        body[i].getVariables(bound);
    }
    std::vector<uint64> headCasts;
    std::vector<uint64> headCastTargets;
    const Atom& head = rule.getHead()[0];
    if (head.getType() != AtomType::EXTERNAL) {
        // A head column must hold its table's type: head typing may have widened the table.
        const std::vector<LogicalType> tableTypes = tablesOf(head.getPredicate()).getTypes();
        std::vector<uint64>& columns = headColumns[0];
        for (uint64 i = 0; i < columns.size() && i < tableTypes.size(); i++) {
            const LogicalType produced = columnTypes[columns[i]];
            if (tableTypes[i].id() != LogicalTypeId::UNKNOWN && produced.id() != LogicalTypeId::UNKNOWN &&
                produced != tableTypes[i]) {
                headCasts.push_back(columns[i]);
                columns[i] = addColumn(tableTypes[i]);
                headCastTargets.push_back(columns[i]);
            }
        }
    }

    std::unique_ptr<PhysicalAtom> source = generateSource(rule);
    std::vector<std::unique_ptr<PhysicalAtom>> operators;
    for (uint64 i = 1; i < body.size(); i++) {
        if (consumedAtoms.count(i) != 0 && consumedAtoms.at(i)) {
            continue;
        }
        switch (body[i].getType()) {
        case AtomType::CLASSICAL: generatePhysicalJoin(joins[i], i, rule, operators, result, priority); break;
        case AtomType::BUILTIN: generatePhysicalExpression(body[i], atomColumns[i], operators); break;
        case AtomType::EXTERNAL: generatePhysicalExternal(i, rule, operators); break;
        case AtomType::AGGREGATION: generatePhysicalAgg(body[i], atomColumns[i], operators); break;
        default: ErrorHandler::errorNotImplemented(optimizer_messages::UNKNOWN_ATOM_TYPE);
        }
    }
    if (!headCasts.empty()) {
        operators.push_back(std::make_unique<PhysicalColumnCast>(columnTypes, headCasts, headCastTargets));
    }
    std::unique_ptr<PhysicalAtom> sink = isAggregateHead(rule) ? generateAggregateSink(rule, source->getMaxThreads())
                                                               : generateOutputPhysicalAtom(rule);
    result.push_back(std::make_shared<PhysicalRule>(source, sink, operators, priority));
    return result;
}

std::unique_ptr<PhysicalAtom> PhysicalOptimizer::generateSource(Rule& rule) {
    Atom& atom = rule.getBody().at(0);
    if (atom.getType() == AtomType::CLASSICAL && !atom.isNegative()) {
        std::vector<uint64> columns = atomColumns[0];
        std::vector<uint64> positions = atomPositions[0];
        return std::make_unique<PhysicalChunkScan>(columnTypes, columns, positions, &tablesOf(atom.getPredicate()),
                                                   deltaAtom == 0 ? ScanRows::DELTA : ScanRows::FULL);
    }
    if (atom.getType() == AtomType::AGGREGATION) {
        return generatePhysicalAggSource(atom, atomColumns[0]);
    }
    if (atom.getType() == AtomType::EXTERNAL) {
        PredFunction* function =
            getPredFunction(context.functions(), atom.getExternalFunctionName(), atom.getInputValuesType());
        function->requireRole(TableFunctionRole::SOURCE);
        std::vector<uint64> columns = atomColumns[0];
        std::vector<uint64> positions = atomPositions[0];
        return std::make_unique<PhysicalPredFunction>(context, columnTypes, columns, positions, function, bindData[0]);
    }
    ErrorHandler::errorGeneric(optimizer_messages::NO_ROW_SOURCE + rule.toString());
}

void PhysicalOptimizer::generatePhysicalExpression(Atom& atom, std::vector<uint64>& columns,
                                                   std::vector<std::unique_ptr<PhysicalAtom>>& operators) {
    if (atom.isConstantAssignment()) {
        Value value = atom.getTerms()[1].getValue().clone();
        operators.push_back(std::make_unique<PhysicalExpression>(columns.at(0), value, columnTypes));
        return;
    }
    std::vector<Expression> expressions;
    uint64 cursor = 0;
    for (uint64 k = 0; k < atom.getBuiltinsSize(); k++) {
        const Term& leftTerm = atom.getTerms()[2 * k];
        const Term& rightTerm = atom.getTerms()[2 * k + 1];
        Operands left = takeOperands(leftTerm, columns, cursor);
        Operands right = takeOperands(rightTerm, columns, cursor);
        if (right.columns.empty()) {
            // IS [NOT] NULL reads its left side only.
            right = left;
        }
        expressions.emplace_back(atom.getBinop(k), left, right);
    }
    operators.push_back(std::make_unique<PhysicalExpression>(expressions, columnTypes));
}

void PhysicalOptimizer::generatePhysicalExternal(uint64 index, Rule& rule,
                                                 std::vector<std::unique_ptr<PhysicalAtom>>& operators) {
    Atom& atom = rule.getBody()[index];
    PredFunction* function =
        getPredFunction(context.functions(), atom.getExternalFunctionName(), atom.getInputValuesType());
    function->requireRole(TableFunctionRole::TRANSFORMER);
    std::vector<uint64> columns = atomColumns[index];
    std::vector<uint64> positions = atomPositions[index];
    operators.push_back(
        std::make_unique<PhysicalPredFunction>(context, columnTypes, columns, positions, function, bindData[index]));
}

std::unique_ptr<PhysicalAtom> PhysicalOptimizer::generateOutputPhysicalAtom(Rule& rule) {
    Atom& head = rule.getHead()[0];
    std::vector<uint64> columns = headColumns[0];
    if (head.getType() == AtomType::EXTERNAL) {
        PredFunction* function =
            getPredFunction(context.functions(), head.getExternalFunctionName(), head.getInputValuesType());
        function->requireRole(TableFunctionRole::SINK);
        return std::make_unique<PhysicalPredFunction>(context, columnTypes, columns, function,
                                                      bindData[rule.getBody().size()]);
    }
    PredicateTables* tables = &tablesOf(head.getPredicate());
    if (head.getPredicate()->isDistinct()) {
        tables->getPartitionedPRLHashTable();
    }
    if (recursive && tables->isRecursive()) {
        tables->initializeDelta();
    }
    if (rule.hasLimit()) {
        return std::make_unique<PhysicalTopNHOutput>(columnTypes, columns, tables, rule.getModifiers(),
                                                     rule.getLimit());
    }
    return std::make_unique<PhysicalChunkOutput>(context, columnTypes, columns, tables);
}

} // namespace orvane
