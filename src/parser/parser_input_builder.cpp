#include "parser/parser_input_builder.hpp"

#include <limits>
#include <utility>

#include "parser/parser_messages.hpp"
#include "parser/predicate.hpp"
#include "parser/program_terms.hpp"
#include "parser/safety_check.hpp"

namespace orvane {

namespace msg = parser_messages;

namespace {

Atom emptyAtom() { return Atom(AtomType::CLASSICAL, false); }

bool isStringType(PhysicalType type) { return type == PhysicalType::STRING; }

} // namespace

ParserInputBuilder::ParserInputBuilder(ParserContext& context)
    : catalog_(context.catalog), functions_(context.functions), atom_(emptyAtom()),
      defaultInternal_(!context.printAll), distinctAll_(context.distinct),
      sql_(comparison_, terms_, external_, directives_, error_) {}

ParserInputBuilder::~ParserInputBuilder() = default;

void ParserInputBuilder::refuse(const char* construct) { error_.record(msg::unsupportedConstruct(construct)); }

Atom ParserInputBuilder::takeAtom() { return std::exchange(atom_, emptyAtom()); }

void ParserInputBuilder::onDirective(const char* name, const char* value) {
    if (error_.seen) {
        return;
    }
    directives_.onDirective(name, value, error_);
}

void ParserInputBuilder::onRule() {
    if (error_.seen) {
        return;
    }
    if (rule_.isFact()) {
        storeFact(rule_.getHead()[0]);
        rule_ = Rule();
        return;
    }
    if (!checkRuleSafety(rule_)) {
        return;
    }
    directives_.setRuleDirective(rule_, error_);
    if (error_.seen) {
        return;
    }
    program_.push_back(std::exchange(rule_, Rule()));
}

void ParserInputBuilder::onConstraint() {
    if (error_.seen || !checkRuleSafety(rule_)) {
        return;
    }
    program_.push_back(std::exchange(rule_, Rule()));
}

void ParserInputBuilder::onWeakConstraint() { refuse(msg::WEAK_CONSTRAINT); }

void ParserInputBuilder::onQuery() {
    if (error_.seen) {
        return;
    }
    if (Predicate* predicate = atom_.getPredicate()) {
        predicate->setInternal(false);
    }
}

void ParserInputBuilder::onHeadAtom() {
    if (error_.seen) {
        return;
    }
    if (!rule_.getHead().empty()) {
        refuse(msg::DISJUNCTIVE_HEAD);
        return;
    }
    const AtomType type = atom_.getType();
    if (atom_.containsAnonymous() || type == AtomType::AGGREGATION || type == AtomType::BUILTIN) {
        unsafe_ = true;
    }
    if (type == AtomType::EXTERNAL) {
        // Each head use of an external function writes through a predicate of its own.
        const std::string name = atom_.getExternalFunctionName() + "_" + std::to_string(headExternalCount_);
        Predicate* predicate = catalog_.createPredicate(name.c_str(), 0);
        predicate->setInternal(true);
        atom_.setPredicte(predicate);
        headExternalCount_++;
    }
    rule_.addAtomInHead(takeAtom());
}

void ParserInputBuilder::onBodyLiteral() {
    if (error_.seen) {
        return;
    }
    rule_.addAtomInBody(takeAtom());
}

void ParserInputBuilder::onNafLiteral(bool negated) {
    if (error_.seen) {
        return;
    }
    atom_.setNegative(negated);
    if (negated && atom_.containsAnonymous()) {
        unsafe_ = true;
    }
}

void ParserInputBuilder::onAtom(bool classicallyNegated) {
    if (classicallyNegated) {
        refuse(msg::CLASSICAL_NEGATION);
    }
}

void ParserInputBuilder::onExistentialAtom() { refuse(msg::EXISTENTIAL_ATOM); }

void ParserInputBuilder::onExistentialVariable(const char*) { refuse(msg::EXISTENTIAL_ATOM); }

void ParserInputBuilder::onPredicateName(const char* name) {
    if (error_.seen) {
        return;
    }
    Predicate* predicate = catalog_.createPredicate(name, static_cast<uint32>(terms_.size()));
    if (!defaultInternal_) {
        predicate->setInternal(false);
    }
    if (distinctAll_) {
        predicate->setDistinct();
    }
    atom_ = Atom::createClassicalAtom(predicate, std::move(terms_));
    terms_.clear();
}

void ParserInputBuilder::setComparison(Binop comparison) {
    if (error_.seen) {
        return;
    }
    comparison_ = comparison;
}

void ParserInputBuilder::onEqualOperator() { setComparison(Binop::EQUAL); }
void ParserInputBuilder::onUnequalOperator() { setComparison(Binop::UNEQUAL); }
void ParserInputBuilder::onLessOperator() { setComparison(Binop::LESS); }
void ParserInputBuilder::onLessOrEqualOperator() { setComparison(Binop::LESS_OR_EQUAL); }
void ParserInputBuilder::onGreaterOperator() { setComparison(Binop::GREATER); }
void ParserInputBuilder::onGreaterOrEqualOperator() { setComparison(Binop::GREATER_OR_EQUAL); }

void ParserInputBuilder::pushTerm(const char* text) {
    auto term = program_terms::fromText(text);
    if (!term) {
        error_.record(msg::numberOutOfRange(text));
        return;
    }
    terms_.push_back(std::move(*term));
}

void ParserInputBuilder::onTerm(const char* text) {
    if (error_.seen) {
        return;
    }
    pushTerm(text);
}

void ParserInputBuilder::onNullTerm() {
    if (error_.seen) {
        return;
    }
    terms_.push_back(Term::createNull());
}

void ParserInputBuilder::onUnknownVariable() {
    if (error_.seen) {
        return;
    }
    terms_.push_back(Term::createVariable("_"));
}

void ParserInputBuilder::onHeadTailList() { refuse(msg::LIST_TERM); }

void ParserInputBuilder::onListTerm(int64) { refuse(msg::LIST_TERM); }

void ParserInputBuilder::onTermDash() {
    if (error_.seen || terms_.empty()) {
        return;
    }
    if (auto problem = program_terms::negate(terms_.back())) {
        error_.record(std::move(*problem));
    }
}

void ParserInputBuilder::onTermParams() {
    if (error_.seen || terms_.empty()) {
        return;
    }
    if (terms_.back().getType() == TermType::ARITH) {
        terms_.back().setParenthesized(true);
    }
}

void ParserInputBuilder::onTermRange(const char* low, const char* high) {
    if (error_.seen) {
        return;
    }
    auto lowBound = program_terms::int32FromText(low);
    auto highBound = program_terms::int32FromText(high);
    if (!lowBound || !highBound) {
        error_.record(msg::numberOutOfRange(!lowBound ? low : high));
        return;
    }
    if (*highBound < *lowBound) {
        error_.record(msg::rangeBoundsReversed(*lowBound, *highBound));
        return;
    }
    terms_.push_back(Term::createRange(*lowBound, *highBound));
}

void ParserInputBuilder::onArithmeticOperation(char op) {
    if (error_.seen || terms_.size() < 2) {
        return;
    }
    Term right = std::move(terms_.back());
    terms_.pop_back();
    Term left = std::move(terms_.back());
    terms_.pop_back();
    terms_.push_back(program_terms::combine(std::move(left), std::move(right), op));
}

void ParserInputBuilder::onWeightAtLevels(int64, int64, int64) { refuse(msg::WEAK_CONSTRAINT); }

void ParserInputBuilder::onChoiceLowerGuard() { refuse(msg::CHOICE_HEAD); }
void ParserInputBuilder::onChoiceUpperGuard() { refuse(msg::CHOICE_HEAD); }
void ParserInputBuilder::onChoiceElementAtom() { refuse(msg::CHOICE_HEAD); }
void ParserInputBuilder::onChoiceElementLiteral() { refuse(msg::CHOICE_HEAD); }
void ParserInputBuilder::onChoiceElement() { refuse(msg::CHOICE_HEAD); }
void ParserInputBuilder::onChoiceAtom() { refuse(msg::CHOICE_HEAD); }

void ParserInputBuilder::onBuiltinAtom() {
    if (error_.seen) {
        return;
    }
    builtins_.push_back(Atom::createBuiltinAtom(std::move(terms_), comparison_));
    terms_.clear();
}

void ParserInputBuilder::onIsNullPredicate(bool negated) {
    if (error_.seen) {
        return;
    }
    terms_.push_back(Term::createNull());
    comparison_ = negated ? Binop::IS_NOT_NULL : Binop::IS_NULL;
    onBuiltinAtom();
}

void ParserInputBuilder::onBuiltinOrList() {
    if (error_.seen) {
        return;
    }
    atom_ = builtins_.size() == 1 ? std::move(builtins_.front()) : Atom::createOrBuiltinAtom(builtins_);
    builtins_.clear();
}

void ParserInputBuilder::takeGuard(uint64 slot) {
    guards_.resize(2);
    if (terms_.empty()) {
        return;
    }
    if (terms_.back().containsAnonymous()) {
        unsafe_ = true;
    }
    guards_[slot] = std::move(terms_.back());
    terms_.pop_back();
}

void ParserInputBuilder::onAggregateLowerGuard() {
    if (error_.seen) {
        return;
    }
    takeGuard(0);
    lowerComparison_ = comparison_;
}

void ParserInputBuilder::onAggregateUpperGuard() {
    if (error_.seen) {
        return;
    }
    takeGuard(1);
    upperComparison_ = comparison_;
    comparison_ = Binop::NONE;
}

void ParserInputBuilder::onAggregateFunction(const char* name) {
    if (error_.seen) {
        return;
    }
    const char* written = name[0] == '#' ? name + 1 : name;
    const AggregateFunctionType function = Atom::getAggFunction(written);
    if (function == AggregateFunctionType::NONE) {
        error_.record(msg::unknownAggregateFunction(name));
        return;
    }
    aggregateFunctions_.push_back(function);
}

void ParserInputBuilder::onAggregateGroundTerm(const char* text, bool minus) {
    if (error_.seen) {
        return;
    }
    auto term = program_terms::fromText(text);
    if (!term) {
        error_.record(msg::numberOutOfRange(text));
        return;
    }
    if (minus) {
        if (auto problem = program_terms::negate(*term)) {
            error_.record(std::move(*problem));
            return;
        }
    }
    elementTerms_.push_back(std::move(*term));
}

void ParserInputBuilder::onAggregateVariableTerm(const char* name) {
    if (error_.seen) {
        return;
    }
    elementTerms_.emplace_back(std::string(name), true);
}

void ParserInputBuilder::onAggregateUnknownVariable() {
    if (error_.seen) {
        return;
    }
    unsafe_ = true;
}

void ParserInputBuilder::onAggregateFunctionalTerm(const char*, int64) { refuse(msg::FUNCTIONAL_TERM); }

void ParserInputBuilder::onAggregateNafLiteral() {
    if (error_.seen) {
        return;
    }
    aggregateBody_.push_back(takeAtom());
}

void ParserInputBuilder::onAggregateElement() {
    if (error_.seen) {
        return;
    }
    // Elements written apart would be merged into one, changing what is aggregated.
    if (++aggregateElements_ > 1) {
        refuse(msg::SEVERAL_AGGREGATE_ELEMENTS);
    }
}

void ParserInputBuilder::onAggregateGroupSemicolon() {
    if (error_.seen) {
        return;
    }
    groupTerms_ = std::move(elementTerms_);
    elementTerms_.clear();
}

void ParserInputBuilder::clearAggregate() {
    lowerComparison_ = Binop::NONE;
    upperComparison_ = Binop::NONE;
    guards_.clear();
    aggregateBody_.clear();
    elementTerms_.clear();
    groupTerms_.clear();
    aggregateFunctions_.clear();
    assignedVariables_.clear();
    aggregateElements_ = 0;
}

void ParserInputBuilder::onAggregate(bool) {
    if (error_.seen) {
        return;
    }
    // The terms before the ";" were set aside: they are the aggregated ones.
    if (!groupTerms_.empty()) {
        std::swap(elementTerms_, groupTerms_);
    }
    program_terms::moveIdentifierLast(elementTerms_, 1);
    guards_.resize(2);
    const AggregateFunctionType function =
        aggregateFunctions_.empty() ? AggregateFunctionType::NONE : aggregateFunctions_.front();
    atom_ = Atom::createAggregateAtom(function, lowerComparison_, upperComparison_, std::move(guards_[0]),
                                      std::move(guards_[1]), std::move(elementTerms_), std::move(aggregateBody_),
                                      std::move(groupTerms_));
    clearAggregate();
}

void ParserInputBuilder::onMultiAssignVariable(const char* name) {
    if (error_.seen) {
        return;
    }
    assignedVariables_.emplace_back(std::string(name), true);
}

void ParserInputBuilder::onMultiAggregateAssignment() {
    if (error_.seen) {
        return;
    }
    if (!groupTerms_.empty()) {
        std::swap(elementTerms_, groupTerms_);
    }
    program_terms::moveIdentifierLast(elementTerms_, aggregateFunctions_.size());
    if (assignedVariables_.size() != aggregateFunctions_.size()) {
        error_.record(msg::multiAssignmentMismatch(assignedVariables_.size(), aggregateFunctions_.size()));
        return;
    }
    atom_ = Atom::createMultiAggregateAtom(std::move(aggregateFunctions_), std::move(assignedVariables_),
                                           std::move(elementTerms_), std::move(aggregateBody_),
                                           std::move(groupTerms_));
    clearAggregate();
}

void ParserInputBuilder::onExtAtom(bool negated) {
    if (error_.seen) {
        return;
    }
    if (negated) {
        refuse(msg::NEGATED_EXTERNAL_ATOM);
        return;
    }
    atom_ = Atom::createExternalAtom(std::move(external_.namedParameters), std::move(external_.inputValues),
                                     std::string(external_.name), std::move(terms_));
    terms_.clear();
    external_.reset();
    const std::vector<LogicalType> types = atom_.getInputValuesType();
    if (!functions_.hasFunction(atom_.getExternalFunctionName(), types)) {
        std::string typeTexts;
        for (const LogicalType& type : types) {
            typeTexts += type.toString() + " ";
        }
        error_.record(msg::externalFunctionMissing(atom_.getExternalFunctionName(), typeTexts));
    }
}

void ParserInputBuilder::onSemicolon() {
    if (error_.seen) {
        return;
    }
    external_.onSemicolon(terms_, error_);
}

void ParserInputBuilder::onExternalPredicateName(const char* name) {
    if (error_.seen) {
        return;
    }
    external_.name = std::string("&") + name;
}

void ParserInputBuilder::discardPending() {
    clearAggregate();
    unsafe_ = false;
    comparison_ = Binop::NONE;
    terms_.clear();
    builtins_.clear();
    atom_ = emptyAtom();
    rule_ = Rule();
    external_.reset();
    sql_.discardPending();
}

bool ParserInputBuilder::checkRuleSafety(Rule& rule) {
    if (!unsafe_ && SafetyCheck::isSafe(rule)) {
        return true;
    }
    error_.record(msg::SAFETY_ERROR_PREFIX + rule.toString());
    return false;
}

bool ParserInputBuilder::factTypesAgree(const Atom& fact) {
    const std::vector<LogicalType> columns = catalog_.getTypes(fact.getPredicate());
    const std::vector<Term>& terms = fact.getTerms();
    for (uint64 i = 0; i < terms.size() && i < columns.size(); i++) {
        const PhysicalType column = columns[i].getPhysicalType();
        const PhysicalType value = terms[i].getPhysicalType();
        if (terms[i].getValue().isNull() || column == PhysicalType::UNKNOWN) {
            continue;
        }
        if (isStringType(column) != isStringType(value)) {
            error_.record(msg::factColumnConflict(fact.getPredicate()->getName(), i, physicalTypeToString(column),
                                                  physicalTypeToString(value)));
            return false;
        }
    }
    return true;
}

bool ParserInputBuilder::factRowsFit(const Atom& fact) {
    // The tables count and expand range facts in 32-bit rows.
    int64 rows = 1;
    for (const Term& term : fact.getTerms()) {
        if (term.getType() != TermType::RANGE) {
            continue;
        }
        const int64 length = static_cast<int64>(term.getInterval().high) - term.getInterval().low + 1;
        if (length > std::numeric_limits<int32>::max() / rows) {
            error_.record(msg::rangeFactTooLarge(fact.getPredicate()->getName()));
            return false;
        }
        rows *= length;
    }
    return true;
}

void ParserInputBuilder::storeFact(Atom& fact) {
    if (!factTypesAgree(fact) || !factRowsFit(fact)) {
        return;
    }
    catalog_.addFact(fact.getPredicate(), fact);
}

} // namespace orvane
