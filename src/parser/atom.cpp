#include "parser/atom.hpp"

#include <cstring>

#include "parser/predicate.hpp"

namespace orvane {

namespace {

// A one-function aggregate keeps its two guards in front of the group terms; a multi-assignment
// aggregate keeps one assigned variable per function there.
uint64 aggregateLeadingTerms(uint64 functions) {
    return functions <= 1 ? 2 : functions;
}

bool anyTermOfType(const std::vector<Term>& terms, TermType type) {
    for (const auto& term : terms) {
        if (term.getType() == type) {
            return true;
        }
    }
    return false;
}

} // namespace

Atom::Atom(Predicate* predicate, std::vector<Term>&& terms, AtomType type)
    : terms_(std::move(terms)), predicate_(predicate), atomType_(type) {
    calculateIsGround();
}

Atom::Atom(std::vector<Term>&& terms, Binop binop)
    : terms_(std::move(terms)), atomType_(AtomType::BUILTIN), binops_{binop} {
    calculateIsGround();
}

Atom::Atom(AggregateFunctionType function, Binop lower, Binop upper, Term&& lowerGuard, Term&& upperGuard,
           std::vector<Term>&& aggTerms, std::vector<Atom>&& bodyAtoms, std::vector<Term>&& groupTerms)
    : atomType_(AtomType::AGGREGATION), binops_{lower, upper}, aggregateFunctions_{function},
      aggsAtoms_(std::move(bodyAtoms)), aggTerms_(std::move(aggTerms)) {
    terms_.reserve(2 + groupTerms.size());
    terms_.push_back(std::move(lowerGuard));
    terms_.push_back(std::move(upperGuard));
    for (auto& term : groupTerms) {
        terms_.push_back(std::move(term));
    }
}

Atom::Atom(std::vector<AggregateFunctionType>&& functions, std::vector<Term>&& assigned, std::vector<Term>&& aggTerms,
           std::vector<Atom>&& bodyAtoms, std::vector<Term>&& groupTerms)
    : terms_(std::move(assigned)), atomType_(AtomType::AGGREGATION), binops_{Binop::ASSIGN, Binop::NONE},
      aggregateFunctions_(std::move(functions)), aggsAtoms_(std::move(bodyAtoms)), aggTerms_(std::move(aggTerms)) {
    for (auto& term : groupTerms) {
        terms_.push_back(std::move(term));
    }
}

Atom::Atom(std::unordered_map<std::string, Value>&& named, std::vector<Value>&& inputs, std::string&& name,
           std::vector<Term>&& terms, bool negative)
    : terms_(std::move(terms)), atomType_(AtomType::EXTERNAL), negative_(negative), namedParameters_(std::move(named)),
      inputValues_(std::move(inputs)), externalFunctionName_(std::move(name)) {}

Atom::Atom(AtomType type, bool negative) : atomType_(type), negative_(negative), ground_(true) {}

Atom Atom::createClassicalAtom(Predicate* predicate, std::vector<Term>&& terms) {
    return Atom(predicate, std::move(terms), AtomType::CLASSICAL);
}

Atom Atom::createBuiltinAtom(std::vector<Term>&& terms, Binop binop) {
    return Atom(std::move(terms), binop);
}

Atom Atom::createAggregateAtom(AggregateFunctionType function, Binop lower, Binop upper, Term&& lowerGuard,
                               Term&& upperGuard, std::vector<Term>&& aggTerms, std::vector<Atom>&& bodyAtoms,
                               std::vector<Term>&& groupTerms) {
    return Atom(function, lower, upper, std::move(lowerGuard), std::move(upperGuard), std::move(aggTerms),
                std::move(bodyAtoms), std::move(groupTerms));
}

Atom Atom::createMultiAggregateAtom(std::vector<AggregateFunctionType>&& functions, std::vector<Term>&& assigned,
                                    std::vector<Term>&& aggTerms, std::vector<Atom>&& bodyAtoms,
                                    std::vector<Term>&& groupTerms) {
    return Atom(std::move(functions), std::move(assigned), std::move(aggTerms), std::move(bodyAtoms),
                std::move(groupTerms));
}

Atom Atom::createExternalAtom(std::unordered_map<std::string, Value>&& named, std::vector<Value>&& inputs,
                              std::string&& name, std::vector<Term>&& terms) {
    return Atom(std::move(named), std::move(inputs), std::move(name), std::move(terms), false);
}

Atom Atom::createOrBuiltinAtom(std::vector<Atom>& atoms) {
    Atom result(AtomType::BUILTIN, false);
    result.ground_ = false;
    for (auto& atom : atoms) {
        if (atom.atomType_ == AtomType::BUILTIN && atom.binops_.size() > 1) {
            result.binops_.insert(result.binops_.end(), atom.binops_.begin(), atom.binops_.end());
        } else {
            result.binops_.push_back(atom.getBinop());
        }
        for (auto& term : atom.terms_) {
            result.terms_.push_back(std::move(term));
        }
    }
    return result;
}

std::string Atom::getAggFunction(AggregateFunctionType function) {
    return std::string(aggregateFunctionName(function));
}

AggregateFunctionType Atom::getAggFunction(const char* name) {
    if (name == nullptr) {
        return AggregateFunctionType::NONE;
    }
    for (auto function : {AggregateFunctionType::COUNT, AggregateFunctionType::MAX, AggregateFunctionType::MIN,
                          AggregateFunctionType::SUM, AggregateFunctionType::AVG}) {
        // The program names carry a leading "#" that the written names do not.
        if (aggregateFunctionName(function).substr(1) == name) {
            return function;
        }
    }
    return AggregateFunctionType::NONE;
}

bool Atom::isEqualBuiltins(const Term& l1, const Term& r1, Binop op1, const Term& l2, const Term& r2, Binop op2) {
    return (l1 == l2 && r1 == r2 && op1 == op2) || (l1 == r2 && r1 == l2 && op1 == getFlippedBinop(op2));
}

void Atom::setTerms(std::vector<Term>&& terms) {
    terms_ = std::move(terms);
}

void Atom::calculateIsGround() {
    ground_ = atomType_ != AtomType::AGGREGATION;
    for (const auto& term : terms_) {
        ground_ = ground_ && term.isGround();
    }
}

Binop Atom::getBinop() const {
    return getBinop(0);
}

Binop Atom::getBinop(uint64 index) const {
    return index < binops_.size() ? binops_[index] : Binop::NONE;
}

Binop Atom::getSecondBinop() const {
    return getBinop(1);
}

void Atom::setBinop(Binop binop) {
    if (binops_.empty()) {
        binops_.push_back(binop);
    } else {
        binops_[0] = binop;
    }
}

void Atom::setSecondBinop(Binop binop) {
    if (binops_.size() < 2) {
        binops_.resize(2, Binop::NONE);
    }
    binops_[1] = binop;
}

void Atom::setBinops(std::vector<Binop>&& binops) {
    binops_ = std::move(binops);
}

bool Atom::isOrBuiltin() const {
    return atomType_ == AtomType::BUILTIN && binops_.size() > 1;
}

uint64 Atom::getBuiltinsSize() const {
    return atomType_ == AtomType::BUILTIN ? binops_.size() : 0;
}

void Atom::addBuiltin(Atom& other) {
    binops_.push_back(other.getBinop());
    for (auto& term : other.terms_) {
        terms_.push_back(std::move(term));
    }
}

std::vector<std::pair<Term*, Term*>> Atom::getBuiltinTerms() {
    std::vector<std::pair<Term*, Term*>> pairs;
    if (atomType_ != AtomType::BUILTIN) {
        return pairs;
    }
    for (size_t i = 0; i < binops_.size() && 2 * i + 1 < terms_.size(); i++) {
        pairs.emplace_back(&terms_[2 * i], &terms_[2 * i + 1]);
    }
    return pairs;
}

bool Atom::isMultiAggregate() const {
    return atomType_ == AtomType::AGGREGATION && aggregateFunctions_.size() >= 2;
}

std::vector<Term> Atom::getAggGroupTerms() const {
    if (atomType_ != AtomType::AGGREGATION) {
        return {};
    }
    uint64 first = aggregateLeadingTerms(aggregateFunctions_.size());
    if (terms_.size() <= first) {
        return {};
    }
    return std::vector<Term>(terms_.begin() + static_cast<std::ptrdiff_t>(first), terms_.end());
}

bool Atom::hasExplicitGroups() const {
    return atomType_ == AtomType::AGGREGATION && terms_.size() > aggregateLeadingTerms(aggregateFunctions_.size());
}

std::vector<Term> Atom::getAssignmentTerms() const {
    if (atomType_ != AtomType::AGGREGATION) {
        return {};
    }
    if (aggregateFunctions_.size() <= 1) {
        if (getBinop() == Binop::ASSIGN && !terms_.empty()) {
            return {terms_[0]};
        }
        return {};
    }
    uint64 count = std::min<uint64>(aggregateFunctions_.size(), terms_.size());
    return std::vector<Term>(terms_.begin(), terms_.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<std::string> Atom::getAggregateFunctionNames() const {
    std::vector<std::string> names;
    for (auto function : aggregateFunctions_) {
        names.push_back(getAggFunction(function));
    }
    return names;
}

std::string Atom::getAggregateFunctionName() const {
    return aggregateFunctions_.empty() ? std::string() : getAggFunction(aggregateFunctions_[0]);
}

std::vector<LogicalType> Atom::getInputValuesType() const {
    std::vector<LogicalType> types;
    for (const auto& value : inputValues_) {
        types.emplace_back(value.getPhysicalType(), physicalTypeToLogicalType(value.getPhysicalType()));
    }
    return types;
}

std::vector<PhysicalType> Atom::getTermsPhysicalTypes() const {
    std::vector<PhysicalType> types;
    for (const auto& term : terms_) {
        if (term.getType() != TermType::NOT_SET) {
            types.push_back(term.getPhysicalType());
        }
    }
    return types;
}

bool Atom::containsAnonymous() const {
    for (const auto& term : terms_) {
        if (term.isAnonymous()) {
            return true;
        }
    }
    return false;
}

bool Atom::containsRange() const {
    return anyTermOfType(terms_, TermType::RANGE);
}

bool Atom::containsArith() const {
    return anyTermOfType(terms_, TermType::ARITH);
}

bool Atom::containsConstant() const {
    return anyTermOfType(terms_, TermType::CONSTANT);
}

void Atom::getVariables(std::unordered_set<std::string>& out) const {
    if (atomType_ != AtomType::AGGREGATION || isMultiAggregate()) {
        for (const auto& term : terms_) {
            term.getVariables(out);
        }
        return;
    }
    // A guard whose code is 0 is absent: the term in its place is a placeholder.
    for (uint64 i = 0; i < terms_.size(); i++) {
        if (i >= 2 || getBinop(i) != Binop::NONE) {
            terms_[i].getVariables(out);
        }
    }
}

void Atom::getVariablesList(std::vector<std::string>& out) const {
    if (atomType_ != AtomType::AGGREGATION) {
        for (const auto& term : terms_) {
            term.getVariablesList(out);
        }
    } else if (isMultiAggregate()) {
        for (uint64 i = 0; i < aggregateFunctions_.size() && i < terms_.size(); i++) {
            terms_[i].getVariablesList(out);
        }
    } else {
        for (uint64 i = 0; i < 2 && i < terms_.size(); i++) {
            if (getBinop(i) != Binop::NONE) {
                terms_[i].getVariablesList(out);
            }
        }
    }
}

void Atom::getAggAtomsVariables(std::unordered_set<std::string>& out) const {
    for (const auto& atom : aggsAtoms_) {
        atom.getVariables(out);
    }
}

void Atom::getAggSharedVariables(const std::unordered_set<std::string>& ruleVariables,
                                 std::unordered_set<std::string>& out) const {
    std::unordered_set<std::string> bodyVariables;
    getAggAtomsVariables(bodyVariables);
    for (const auto& name : ruleVariables) {
        if (bodyVariables.count(name) != 0) {
            out.insert(name);
        }
    }
    if (hasExplicitGroups()) {
        for (const auto& term : getAggGroupTerms()) {
            if (term.getType() == TermType::VARIABLE) {
                out.erase(term.getValue().getValueUnsafe<std::string>());
            }
        }
    }
}

bool Atom::containsVariables(const std::unordered_set<std::string>& variables) const {
    if (variables.empty()) {
        return false;
    }
    std::unordered_set<std::string> own;
    getVariables(own);
    for (const auto& name : variables) {
        if (own.count(name) != 0) {
            return true;
        }
    }
    return false;
}

void Atom::getPredicates(std::unordered_set<Predicate*>& out) const {
    switch (atomType_) {
    case AtomType::CLASSICAL:
    case AtomType::EXTERNAL:
        if (predicate_ != nullptr) {
            out.insert(predicate_);
        }
        return;
    case AtomType::AGGREGATION:
        for (const auto& atom : aggsAtoms_) {
            atom.getPredicates(out);
        }
        return;
    default: return;
    }
}

void Atom::replaceVariable(const std::string& from, const std::string& to) {
    for (auto& term : terms_) {
        term.replaceVariable(from, to);
    }
}

bool Atom::isConstantAssignment() const {
    if (atomType_ != AtomType::BUILTIN || binops_.size() != 1 || terms_.size() != 2) {
        return false;
    }
    if (binops_[0] != Binop::ASSIGN && binops_[0] != Binop::EQUAL) {
        return false;
    }
    TermType left = terms_[0].getType();
    TermType right = terms_[1].getType();
    return (left == TermType::CONSTANT && right == TermType::VARIABLE) ||
           (left == TermType::VARIABLE && right == TermType::CONSTANT);
}

bool Atom::isAggregateAssignment() const {
    return atomType_ == AtomType::AGGREGATION && (getBinop() == Binop::ASSIGN || getSecondBinop() == Binop::ASSIGN);
}

bool operator==(const Atom& left, const Atom& right) {
    return left.terms_ == right.terms_ && left.predicate_ == right.predicate_ && left.atomType_ == right.atomType_ &&
           left.negative_ == right.negative_ && left.binops_ == right.binops_;
}

uint64 Atom::hash() const {
    uint64 result = predicate_ != nullptr ? predicate_->hash() : 0;
    for (const auto& term : terms_) {
        result ^= term.hash();
    }
    return result;
}

Atom Atom::clone() const {
    Atom copy = cloneParts();
    // A clone is a faithful copy: negation and an attached predicate (an external head atom's)
    // survive it, so a rule reads the same before and after cloning.
    copy.negative_ = negative_;
    copy.predicate_ = predicate_;
    if (atomType_ != AtomType::CLASSICAL) {
        copy.ground_ = ground_;
    }
    return copy;
}

Atom Atom::cloneParts() const {
    switch (atomType_) {
    case AtomType::CLASSICAL: return Atom(predicate_, std::vector<Term>(terms_), AtomType::CLASSICAL);
    case AtomType::BUILTIN: {
        Atom copy(std::vector<Term>(terms_), getBinop());
        copy.binops_ = binops_;
        return copy;
    }
    case AtomType::AGGREGATION: {
        std::vector<Atom> body;
        body.reserve(aggsAtoms_.size());
        for (const auto& atom : aggsAtoms_) {
            body.push_back(atom.clone());
        }
        if (isMultiAggregate()) {
            return Atom(std::vector<AggregateFunctionType>(aggregateFunctions_), getAssignmentTerms(),
                        std::vector<Term>(aggTerms_), std::move(body), getAggGroupTerms());
        }
        AggregateFunctionType function =
            aggregateFunctions_.empty() ? AggregateFunctionType::NONE : aggregateFunctions_[0];
        Term lowerGuard = terms_.empty() ? Term() : terms_[0];
        Term upperGuard = terms_.size() < 2 ? Term() : terms_[1];
        return Atom(function, getBinop(), getSecondBinop(), std::move(lowerGuard), std::move(upperGuard),
                    std::vector<Term>(aggTerms_), std::move(body), getAggGroupTerms());
    }
    case AtomType::EXTERNAL:
        return Atom(std::unordered_map<std::string, Value>(namedParameters_), std::vector<Value>(inputValues_),
                    std::string(externalFunctionName_), std::vector<Term>(terms_), false);
    default: return Atom(atomType_, false);
    }
}

} // namespace orvane
