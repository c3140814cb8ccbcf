#include "parser/rule.hpp"

namespace orvane {

namespace {

std::string atomsText(const std::vector<Atom>& atoms, const char* separator) {
    std::string text;
    for (size_t i = 0; i < atoms.size(); i++) {
        if (i > 0) {
            text += separator;
        }
        text += atoms[i].toString();
    }
    return text;
}

std::vector<Atom> cloneAtoms(const std::vector<Atom>& atoms) {
    std::vector<Atom> copies;
    copies.reserve(atoms.size());
    for (const auto& atom : atoms) {
        copies.push_back(atom.clone());
    }
    return copies;
}

std::string orderKindText(uint8 kind) {
    switch (kind) {
    case ColModifier::ASCENDING: return "ASC";
    case ColModifier::DESCENDING: return "DESC";
    default: return "";
    }
}

} // namespace

Rule::Rule(Atom&& head, std::vector<Atom>&& body) : body_(std::move(body)) {
    head_.push_back(std::move(head));
}

Rule::Rule(Atom&& head, Atom&& bodyAtom) {
    head_.push_back(std::move(head));
    body_.push_back(std::move(bodyAtom));
}

Rule::Rule(const Atom& head, std::vector<Atom>&& body) : body_(std::move(body)) {
    head_.push_back(head.clone());
}

Rule::Rule(const Atom& head, Atom&& bodyAtom) {
    head_.push_back(head.clone());
    body_.push_back(std::move(bodyAtom));
}

Rule& Rule::operator=(Rule&& other) noexcept {
    if (this != &other) {
        body_ = std::move(other.body_);
        head_ = std::move(other.head_);
        limit_ = other.limit_;
        hasLimit_ = other.hasLimit_;
        modifiers_ = std::move(other.modifiers_);
    }
    return *this;
}

bool Rule::isFact() const {
    return body_.empty() && head_.size() == 1 && head_[0].getType() == AtomType::CLASSICAL && head_[0].isGround();
}

bool Rule::isGround() const {
    for (const auto* atoms : {&head_, &body_}) {
        for (const auto& atom : *atoms) {
            if (!atom.isGround()) {
                return false;
            }
        }
    }
    return true;
}

bool Rule::containsAggregate() const {
    for (const auto& atom : body_) {
        if (atom.getType() == AtomType::AGGREGATION) {
            return true;
        }
    }
    return false;
}

void Rule::replaceVariable(const std::string& from, const std::string& to) {
    for (auto& atom : head_) {
        atom.replaceVariable(from, to);
    }
    for (auto& atom : body_) {
        atom.replaceVariable(from, to);
    }
}

void Rule::getPredicatesInHead(std::unordered_set<Predicate*>& out) const {
    for (const auto& atom : head_) {
        atom.getPredicates(out);
    }
}

void Rule::getPredicatesInBody(std::unordered_set<Predicate*>& out) const {
    for (const auto& atom : body_) {
        atom.getPredicates(out);
    }
}

std::unordered_set<Predicate*> Rule::getPredicates() const {
    std::unordered_set<Predicate*> predicates;
    getPredicatesInHead(predicates);
    getPredicatesInBody(predicates);
    return predicates;
}

void Rule::getVariablesInHead(std::unordered_set<std::string>& out) const {
    for (const auto& atom : head_) {
        atom.getVariables(out);
    }
}

void Rule::getVariablesInBody(std::unordered_set<std::string>& out) const {
    for (const auto& atom : body_) {
        atom.getVariables(out);
    }
}

void Rule::getVariables(std::unordered_set<std::string>& out) const {
    getVariablesInBody(out);
}

Rule Rule::clone() const {
    Rule copy;
    copy.body_ = cloneAtoms(body_);
    copy.head_ = cloneAtoms(head_);
    copy.limit_ = limit_;
    copy.hasLimit_ = hasLimit_;
    copy.modifiers_ = modifiers_;
    return copy;
}

std::string Rule::toString() const {
    std::string text;
    if (hasLimit_) {
        text += "#limit " + std::to_string(limit_) + "\n";
    }
    if (!modifiers_.empty()) {
        text += "#order_by ";
        for (size_t i = 0; i < modifiers_.size(); i++) {
            const ColModifier& modifier = modifiers_[i];
            if (i > 0) {
                text += ", ";
            }
            // The directive names the ordered term of the first head atom; a modifier that points
            // past its terms (or a rule without head) names nothing rather than reading out of bounds.
            const std::vector<Term>* terms = head_.empty() ? nullptr : &head_[0].getTerms();
            if (terms != nullptr && modifier.column < terms->size()) {
                text += (*terms)[modifier.column].toString();
            }
            text += " " + orderKindText(modifier.orderKind);
        }
        text += "\n";
    }
    text += atomsText(head_, "|");
    text += " :- ";
    text += atomsText(body_, ",");
    return text + ".";
}

} // namespace orvane
