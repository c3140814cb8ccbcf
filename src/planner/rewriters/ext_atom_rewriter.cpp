#include "planner/rewriters/ext_atom_rewriter.hpp"

#include <string>
#include <utility>

#include "core/error_handler.hpp"
#include "parser/atom.hpp"
#include "parser/rule.hpp"
#include "planner/rewriters/rewriter_messages.hpp"
#include "planner/rewriters/rewriter_context.hpp"

namespace orvane {

namespace {

bool isPositive(const Atom& atom, AtomType type) {
    return atom.getType() == type && !atom.isNegative();
}

} // namespace

void ExtAtomRewriter::rewrite(Rule& rule) {
    for (const auto& atom : rule.getHead()) {
        if (atom.getType() != AtomType::EXTERNAL) {
            continue;
        }
        std::string name = atom.getExternalFunctionName();
        if (!context_.getTableFunctionRoles(name, atom.getInputValuesType()).sink) {
            ErrorHandler::errorNotImplemented(planner_messages::EXTERNAL_IN_HEAD_BEFORE + name +
                                              planner_messages::EXTERNAL_IN_HEAD_AFTER);
        }
    }

    // The pipeline starts at the first positive classical or external atom: builtins move
    // behind the other atoms, negated atoms wait for their variables and aggregates for the
    // variables they share, so neither comes first while such an atom exists.
    auto& body = rule.getBody();
    uint64 leader = 0;
    while (leader < body.size() && !isPositive(body[leader], AtomType::CLASSICAL) &&
           !isPositive(body[leader], AtomType::EXTERNAL)) {
        leader++;
    }
    if (leader == body.size() || body[leader].getType() != AtomType::EXTERNAL) {
        return;
    }
    const Atom& external = body[leader];
    std::string name = external.getExternalFunctionName();
    if (context_.getTableFunctionRoles(name, external.getInputValuesType()).source) {
        return;
    }
    for (uint64 i = leader + 1; i < body.size(); i++) {
        if (isPositive(body[i], AtomType::CLASSICAL)) {
            std::swap(body[leader], body[i]);
            return;
        }
    }
    ErrorHandler::errorNotImplemented(planner_messages::EXTERNAL_WITHOUT_SOURCE_BEFORE + name +
                                      planner_messages::EXTERNAL_WITHOUT_SOURCE_AFTER);
}

} // namespace orvane
