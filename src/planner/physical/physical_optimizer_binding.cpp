#include <algorithm>

#include "core/error_handler.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "planner/physical/optimizer_messages.hpp"
#include "planner/physical/physical_optimizer.hpp"

// Binding of a rule's variables to rule columns and types.

namespace orvane {

namespace {

// The variables a comparison or assignment side reads, in order: the variable itself or the
// operands of an arithmetic chain.
void readNames(const Term& term, std::vector<std::string>& names) {
    if (isNamedVariable(term)) {
        names.push_back(variableName(term));
    } else if (term.getType() == TermType::ARITH) {
        for (const Term& operand : term.getOperands()) {
            readNames(operand, names);
        }
    }
}

} // namespace

void PhysicalOptimizer::findColsAndTypes(Rule& rule) {
    auto& body = rule.getBody();
    for (uint64 i = 0; i < body.size(); i++) {
        Atom& atom = body[i];
        switch (atom.getType()) {
        case AtomType::CLASSICAL: findColsAndTypesClassicalAtom(atom); break;
        case AtomType::BUILTIN: findColsAndTypesBuiltin(atom); break;
        case AtomType::EXTERNAL: findColsAndTypesExternalAtom(atom, i, body); break;
        case AtomType::AGGREGATION: findColsAndTypesAggregateAtom(atom); break;
        default: ErrorHandler::errorNotImplemented(optimizer_messages::UNKNOWN_ATOM_TYPE);
        }
    }
    columnTypes.assign(variableTypes.size(), LogicalType(LogicalTypeId::UNKNOWN));
    for (const auto& [name, type] : variableTypes) {
        columnTypes[columnIndex.at(name)] = type;
    }
    auto& head = rule.getHead();
    for (uint64 k = 0; k < head.size(); k++) {
        std::vector<uint64> columns;
        for (const Term& term : head[k].getTerms()) {
            if (!isNamedVariable(term) || columnIndex.count(variableName(term)) == 0) {
                ErrorHandler::errorGeneric(optimizer_messages::UNBOUND_HEAD_TERM + rule.toString());
            }
            columns.push_back(columnIndex.at(variableName(term)));
        }
        if (head[k].getType() == AtomType::EXTERNAL) {
            std::vector<LogicalType> types;
            for (uint64 column : columns) {
                types.push_back(columnTypes[column]);
            }
            std::vector<std::string> names;
            std::vector<Atom> noBody;
            bindExternalAtom(body.size() + k, head[k], types, names, noBody);
        }
        headColumns.push_back(std::move(columns));
    }
}

void PhysicalOptimizer::findColsAndTypesClassicalAtom(Atom& atom) {
    PredicateTables& tables = tablesOf(atom.getPredicate());
    const std::vector<LogicalType> types = tables.getTypes();
    std::vector<uint64> columns;
    std::vector<uint64> positions;
    const auto& terms = atom.getTerms();
    for (uint64 i = 0; i < terms.size(); i++) {
        if (terms[i].getType() == TermType::VARIABLE && terms[i].isAnonymous()) {
            continue;
        }
        if (!isNamedVariable(terms[i])) {
            ErrorHandler::errorGeneric(optimizer_messages::CONSTANT_IN_ATOM + atom.toString());
        }
        const std::string& name = variableName(terms[i]);
        if (columnIndex.count(name) == 0) {
            variableTypes[name] = types.at(i);
            columnIndex.emplace(name, columnIndex.size());
        }
        columns.push_back(columnIndex.at(name));
        positions.push_back(i);
    }
    atomColumns.push_back(std::move(columns));
    atomPositions.push_back(std::move(positions));
}

uint64 PhysicalOptimizer::giveNewColumn(const std::string& name, const LogicalType& type) {
    if (columnIndex.count(name) != 0) {
        // The rewriters give every assigned variable its value once; a second value would
        // silently replace the first one's column and leave its readers behind.
        ErrorHandler::errorGeneric(optimizer_messages::ASSIGNED_TWICE + name);
    }
    variableTypes[name] = type;
    columnIndex.emplace(name, columnIndex.size());
    return columnIndex.at(name);
}

void PhysicalOptimizer::findColsAndTypesBuiltin(Atom& atom) {
    auto& terms = atom.getTerms();
    std::vector<uint64> columns;
    auto columnOf = [this, &atom](const std::string& name) {
        auto found = columnIndex.find(name);
        if (found == columnIndex.end()) {
            ErrorHandler::errorGeneric(optimizer_messages::UNBOUND_VARIABLE + name + " in " + atom.toString());
        }
        return found->second;
    };

    if (atom.isConstantAssignment()) {
        const Term& constant = terms[1];
        LogicalType type = constant.getLogicalType();
        if (type.id() == LogicalTypeId::UNKNOWN) {
            type = LogicalType(physicalTypeToLogicalType(constant.getPhysicalType()));
        }
        columns.push_back(giveNewColumn(variableName(terms[0]), type));
    } else if (atom.isOrBuiltin() || atom.getBinop() != Binop::ASSIGN) {
        std::vector<std::string> names;
        for (const Term& term : terms) {
            readNames(term, names);
        }
        for (const auto& name : names) {
            columns.push_back(columnOf(name));
        }
    } else {
        const Term& source = terms[1];
        std::vector<std::string> names;
        readNames(source, names);
        std::vector<uint64> reads;
        std::vector<LogicalType> operandTypes;
        for (const auto& name : names) {
            reads.push_back(columnOf(name));
            operandTypes.push_back(variableTypes.at(name));
        }
        LogicalType type = operandTypes.empty() ? LogicalType(LogicalTypeId::UNKNOWN) : operandTypes[0];
        if (source.getType() == TermType::ARITH) {
            type = Expression::getResultType(operandTypes, source.getOperators());
            const auto& operators = source.getOperators();
            if (std::find(operators.begin(), operators.end(), Operator::SUBTRACTION) != operators.end() &&
                isUnsigned(type)) {
                // The difference of unsigned values may be negative.
                type = LogicalType(LogicalTypeId::BIGINT);
            }
        }
        if (!isNamedVariable(terms[0])) {
            ErrorHandler::errorGeneric(optimizer_messages::UNBOUND_VARIABLE + atom.toString());
        }
        columns.push_back(giveNewColumn(variableName(terms[0]), type));
        columns.insert(columns.end(), reads.begin(), reads.end());
    }
    atomColumns.push_back(std::move(columns));
    atomPositions.emplace_back();
}

void PhysicalOptimizer::findColsAndTypesExternalAtom(Atom& atom, uint64 index, std::vector<Atom>& body) {
    std::vector<LogicalType> types;
    std::vector<std::string> names;
    bindExternalAtom(index, atom, types, names, body);
    std::vector<uint64> columns;
    std::vector<uint64> positions;
    for (uint64 i = 0; i < names.size(); i++) {
        if (columnIndex.count(names[i]) == 0) {
            variableTypes[names[i]] = types.at(i);
            columnIndex.emplace(names[i], columnIndex.size());
        }
        columns.push_back(columnIndex.at(names[i]));
        positions.push_back(i);
    }
    bindData.at(index)->setAtomColumns(columns);
    atomColumns.push_back(std::move(columns));
    atomPositions.push_back(std::move(positions));
}

} // namespace orvane
