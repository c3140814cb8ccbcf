// The compact program text of an atom: no blanks around commas, a blank on each side of a
// comparison operator. Printed programs, explain output and safety errors all read it.
#include "core/error_handler.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"

namespace orvane {

namespace {

constexpr const char* NEGATION = "not ";

template <class Item, class Render>
std::string joinTexts(const std::vector<Item>& items, Render render) {
    std::string text;
    for (size_t i = 0; i < items.size(); i++) {
        if (i > 0) {
            text += ",";
        }
        text += render(items[i]);
    }
    return text;
}

std::string termsText(const std::vector<Term>& terms) {
    return joinTexts(terms, [](const Term& term) { return term.toString(); });
}

std::string comparisonText(const Term& left, Binop op, const Term& right) {
    return left.toString() + " " + getBinopStr(op) + " " + right.toString();
}

std::string classicalText(const std::vector<Term>& terms, const Predicate* predicate, bool negative) {
    std::string text = negative ? NEGATION : "";
    if (predicate != nullptr) {
        text += predicate->getName();
    }
    return text + "(" + termsText(terms) + ")";
}

std::string builtinText(const std::vector<Term>& terms, const std::vector<Binop>& binops) {
    std::string text;
    for (size_t i = 0; i < binops.size() && 2 * i + 1 < terms.size(); i++) {
        if (i > 0) {
            text += " OR ";
        }
        text += comparisonText(terms[2 * i], binops[i], terms[2 * i + 1]);
    }
    return text;
}

std::string externalText(const Atom& atom) {
    std::string text = atom.isNegative() ? NEGATION : "";
    text += atom.getExternalFunctionName() + "(";
    text += joinTexts(atom.getInputValues(), [](const Value& value) { return value.toString(); });
    text += ";";
    bool first = true;
    for (const auto& [key, value] : atom.getNamedParamters()) {
        text += (first ? "" : ",") + key + "=" + value.toString();
        first = false;
    }
    text += ";";
    return text + termsText(atom.getTerms()) + ")";
}

} // namespace

std::string Atom::toString() const {
    switch (atomType_) {
    case AtomType::CLASSICAL: return classicalText(terms_, predicate_, negative_);
    case AtomType::BUILTIN: return builtinText(terms_, binops_);
    case AtomType::EXTERNAL: return externalText(*this);
    case AtomType::AGGREGATION: break;
    default: ErrorHandler::errorNotImplemented("Atom type not implemented");
    }

    std::string text;
    bool single = aggregateFunctions_.size() <= 1;
    if (single) {
        if (getBinop() != Binop::NONE && !terms_.empty()) {
            text += terms_[0].toString() + " " + getBinopStr(getBinop()) + " ";
        }
        text += getAggregateFunctionName();
    } else {
        std::vector<Term> assigned = getAssignmentTerms();
        text += termsText(assigned) + " = #[";
        // Written names drop the "#"; NONE has no name and leaves its slot empty.
        text += joinTexts(aggregateFunctions_, [](AggregateFunctionType function) {
            std::string name = getAggFunction(function);
            return name.empty() ? name : name.substr(1);
        });
        text += "]";
    }
    text += "{" + termsText(aggTerms_);
    std::vector<Term> groups = getAggGroupTerms();
    if (!groups.empty()) {
        text += ";" + termsText(groups);
    }
    text += ":" + joinTexts(aggsAtoms_, [](const Atom& atom) { return atom.toString(); }) + "}";
    if (single && getSecondBinop() != Binop::NONE && terms_.size() > 1) {
        text += " " + getBinopStr(getSecondBinop()) + " " + terms_[1].toString();
    }
    return text;
}

} // namespace orvane
