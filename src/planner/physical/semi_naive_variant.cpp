#include "planner/physical/semi_naive_variant.hpp"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/error_handler.hpp"
#include "parser/atom.hpp"
#include "planner/physical/optimizer_messages.hpp"

namespace orvane {

namespace {

bool isAssignedVariableIn(const Atom& atom, const std::unordered_set<std::string>& names) {
    const Term& target = atom.getTerms()[0];
    return target.getType() == TermType::VARIABLE && names.count(target.getValue().getValueUnsafe<std::string>()) != 0;
}

} // namespace

Rule moveAtomFirst(const Rule& rule, uint64 index) {
    Rule moved = rule.clone();
    auto& body = moved.getBody();
    std::unordered_set<std::string> names;
    body[index].getVariables(names);
    for (uint64 j = 0; j < index; j++) {
        Atom& atom = body[j];
        std::unordered_set<std::string> produced;
        if (atom.getType() == AtomType::EXTERNAL || atom.getType() == AtomType::AGGREGATION) {
            atom.getVariables(produced);
            for (const auto& name : produced) {
                if (names.count(name) != 0) {
                    ErrorHandler::errorNotImplemented(optimizer_messages::RECURSIVE_ATOM_ORDER + rule.toString());
                }
            }
        } else if (atom.getType() == AtomType::BUILTIN && !atom.isOrBuiltin() && atom.getBinop() == Binop::ASSIGN &&
                   isAssignedVariableIn(atom, names)) {
            if (atom.isConstantAssignment()) {
                ErrorHandler::errorNotImplemented(optimizer_messages::RECURSIVE_ATOM_ORDER + rule.toString());
            }
            atom.setBinop(Binop::EQUAL);
        }
    }
    // Constant assignments follow the moved atom at once: they need no row, and a later atom
    // can then join on their values instead of being crossed with them first.
    auto isConstantSource = [](const Atom& atom) {
        return atom.getType() == AtomType::BUILTIN && atom.getBinop() == Binop::ASSIGN && atom.isConstantAssignment();
    };
    std::vector<bool> constantSource(body.size());
    for (uint64 j = 0; j < body.size(); j++) {
        constantSource[j] = isConstantSource(body[j]);
    }
    std::vector<Atom> reordered;
    reordered.push_back(std::move(body[index]));
    for (bool constants : {true, false}) {
        for (uint64 j = 0; j < body.size(); j++) {
            if (j != index && constantSource[j] == constants) {
                reordered.push_back(std::move(body[j]));
            }
        }
    }
    moved.setBody(std::move(reordered));
    return moved;
}

Rule moveRowSourceFirst(const Rule& rule) {
    const auto& body = rule.getBody();
    for (uint64 i = 0; i < body.size(); i++) {
        const Atom& atom = body[i];
        if ((atom.getType() == AtomType::CLASSICAL || atom.getType() == AtomType::EXTERNAL) && !atom.isNegative()) {
            return moveAtomFirst(rule, i);
        }
    }
    ErrorHandler::errorGeneric(optimizer_messages::NO_ROW_SOURCE + rule.toString());
}

} // namespace orvane
