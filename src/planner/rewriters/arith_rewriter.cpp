#include "planner/rewriters/arith_rewriter.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "parser/rule.hpp"

namespace orvane {

namespace {

bool isArithOrConstant(const Term& term) {
    return term.getType() == TermType::ARITH || term.getType() == TermType::CONSTANT;
}

bool usedByAnyAtom(const std::string& name, const std::vector<Atom>& atoms) {
    for (const auto& atom : atoms) {
        std::unordered_set<std::string> names;
        atom.getVariables(names);
        if (names.count(name) != 0) {
            return true;
        }
    }
    return false;
}

// The first constant operand of an arithmetic term, or null.
Term* firstConstantOperand(Term& term) {
    for (auto& operand : term.getOperands()) {
        if (operand.getType() == TermType::CONSTANT) {
            return &operand;
        }
    }
    return nullptr;
}

Atom comparison(Term&& left, Term&& right, Binop binop) {
    std::vector<Term> terms;
    terms.push_back(std::move(left));
    terms.push_back(std::move(right));
    return Atom::createBuiltinAtom(std::move(terms), binop);
}

} // namespace

bool isConstantAssignment(const Atom& atom, const std::vector<Atom>& body) {
    if (!atom.isConstantAssignment()) {
        return false;
    }
    for (const auto& term : atom.getTerms()) {
        if (term.getType() == TermType::VARIABLE && usedByAnyAtom(variableName(term), body)) {
            return false;
        }
    }
    return true;
}

Term ArithRewriter::nextVariable() {
    return Term::createVariable(Predicate::INTERNAL_VARS_PREFIX + std::to_string(counter_++));
}

void ArithRewriter::rewrite(Rule& rule) {
    std::vector<Atom> added;
    for (auto& atom : rule.getHead()) {
        while (atom.containsArith() || atom.containsConstant()) {
            added.push_back(extractArith(atom));
        }
    }
    for (auto& atom : rule.getHead()) {
        std::string name;
        while (containsSharedVariables(atom, name)) {
            for (auto& equality : removeSharedVariables(atom, name)) {
                added.push_back(std::move(equality));
            }
        }
    }

    std::vector<Atom> body;
    for (auto& atom : rule.getBody()) {
        if (atom.getType() == AtomType::BUILTIN) {
            added.push_back(std::move(atom));
        } else {
            body.push_back(std::move(atom));
        }
    }
    for (auto& atom : body) {
        while (atom.containsArith() || atom.containsConstant()) {
            added.push_back(extractArith(atom));
        }
    }
    for (auto& atom : body) {
        std::string name;
        while (containsSharedVariables(atom, name)) {
            for (auto& equality : removeSharedVariables(atom, name)) {
                added.push_back(std::move(equality));
            }
        }
    }
    for (auto& atom : body) {
        while (atom.getType() == AtomType::AGGREGATION && !atom.isAggregateAssignment()) {
            for (auto& guard : rewriteAggregate(atom)) {
                added.push_back(std::move(guard));
            }
        }
    }
    extractNestedArith(added);

    // Constants of comparisons become variables bound by constant assignments; the
    // assignments made here are not visited again.
    std::vector<Atom> constants;
    for (auto& atom : added) {
        if (atom.getType() != AtomType::BUILTIN || isConstantAssignment(atom, body)) {
            continue;
        }
        auto& terms = atom.getTerms();
        for (uint64 i = 0; 2 * i + 1 < terms.size(); i++) {
            while (terms[2 * i].containsOrIsConstant() || terms[2 * i + 1].containsOrIsConstant()) {
                constants.push_back(extractConstantBuiltinArith(terms[2 * i], terms[2 * i + 1]));
            }
        }
    }
    for (auto& atom : added) {
        body.push_back(std::move(atom));
    }
    for (auto& atom : constants) {
        body.push_back(std::move(atom));
    }
    rule.setBody(std::move(body));
}

Atom ArithRewriter::extractArith(Atom& atom) {
    auto& terms = atom.getTerms();
    auto found = std::find_if(terms.begin(), terms.end(), isArithOrConstant);
    Term variable = nextVariable();
    Atom equality = comparison(Term(variable), Term(*found), Binop::EQUAL);
    *found = std::move(variable);
    return equality;
}

bool ArithRewriter::containsSharedVariables(Atom& atom, std::string& name) {
    if (atom.getType() == AtomType::AGGREGATION) {
        return false;
    }
    std::unordered_set<std::string> seen;
    for (const auto& term : atom.getTerms()) {
        if (term.isAnonymous()) {
            continue;
        }
        std::string text = term.toString();
        if (!seen.insert(text).second) {
            name = text;
            return true;
        }
    }
    return false;
}

std::vector<Atom> ArithRewriter::removeSharedVariables(Atom& atom, std::string& name) {
    std::vector<Atom> equalities;
    bool first = true;
    for (auto& term : atom.getTerms()) {
        if (term.isAnonymous() || term.toString() != name) {
            continue;
        }
        if (first) {
            first = false;
            continue;
        }
        Term variable = nextVariable();
        equalities.push_back(comparison(Term::createVariable(std::string(name)), Term(variable), Binop::EQUAL));
        term = std::move(variable);
    }
    return equalities;
}

std::vector<Atom> ArithRewriter::rewriteAggregate(Atom& atom) {
    Term variable = nextVariable();
    auto& terms = atom.getTerms();
    std::vector<Atom> guards;
    if (atom.getBinop() != Binop::NONE) {
        guards.push_back(comparison(Term::createVariable(terms[0].toString()), Term(variable), atom.getBinop()));
    }
    if (atom.getSecondBinop() != Binop::NONE) {
        guards.push_back(comparison(Term(variable), Term::createVariable(terms[1].toString()), atom.getSecondBinop()));
    }
    atom.setSecondBinop(Binop::NONE);
    terms[0] = std::move(variable);
    atom.setBinop(Binop::ASSIGN);
    return guards;
}

void ArithRewriter::extractNestedArith(std::vector<Atom>& atoms) {
    bool changed = true;
    while (changed) {
        changed = false;
        std::vector<Atom> definitions;
        for (auto& atom : atoms) {
            if (atom.getType() != AtomType::BUILTIN) {
                continue;
            }
            for (auto& term : atom.getTerms()) {
                if (term.getType() != TermType::ARITH) {
                    continue;
                }
                for (auto& operand : term.getOperands()) {
                    if (operand.getType() == TermType::ARITH) {
                        Term variable = nextVariable();
                        definitions.push_back(comparison(Term(variable), std::move(operand), Binop::EQUAL));
                        operand = std::move(variable);
                        changed = true;
                    }
                }
            }
        }
        for (auto& definition : definitions) {
            atoms.push_back(std::move(definition));
        }
    }
}

Atom ArithRewriter::extractConstantBuiltinArith(Term& left, Term& right) {
    Term variable = Term::createVariable(Predicate::INTERNAL_VARS_PREFIX + std::to_string(counter_));
    Term constant;
    if (left.getType() == TermType::CONSTANT) {
        constant = std::move(left);
        left = variable;
    } else if (right.getType() != TermType::CONSTANT) {
        Term* operand = firstConstantOperand(left);
        if (operand == nullptr) {
            operand = firstConstantOperand(right);
        }
        constant = std::move(*operand);
        *operand = variable;
    } else {
        constant = std::move(right);
        right = variable;
    }
    counter_++;
    return comparison(std::move(variable), std::move(constant), Binop::ASSIGN);
}

} // namespace orvane
