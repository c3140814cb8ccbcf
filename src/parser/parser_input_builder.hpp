#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "parser/atom.hpp"
#include "parser/build_error.hpp"
#include "parser/external_call.hpp"
#include "parser/parser_context.hpp"
#include "parser/rule.hpp"
#include "parser/rule_directives.hpp"
#include "parser/sql_statement_builder.hpp"
#include "parser/term.hpp"

namespace orvane {

// Turns the parse events of one program into facts, rules, directives or a SQL statement.
// A small stack machine: terms are pushed as they are reduced and the event that closes a
// construct takes what it needs. Ground facts go straight into their predicates' tables;
// every other rule is checked for safety, receives the pending directives and joins the
// program. Errors in the program text are recorded, not thrown: the first one stops all
// further building and is reported after the parse. Constructs the engine cannot evaluate
// are refused by name.
class ParserInputBuilder {
public:
    explicit ParserInputBuilder(ParserContext& context);
    virtual ~ParserInputBuilder();
    ParserInputBuilder(const ParserInputBuilder&) = delete;
    ParserInputBuilder& operator=(const ParserInputBuilder&) = delete;

    virtual void onDirective(const char* name, const char* value);
    virtual void onRule();
    virtual void onConstraint();
    virtual void onWeakConstraint();
    virtual void onQuery();
    virtual void onHeadAtom();
    virtual void onHead() {}
    virtual void onBodyLiteral();
    virtual void onBody() {}
    virtual void onNafLiteral(bool negated);
    virtual void onAtom(bool classicallyNegated);
    virtual void onExistentialAtom();
    virtual void onPredicateName(const char* name);
    virtual void onExistentialVariable(const char* name);
    virtual void onEqualOperator();
    virtual void onUnequalOperator();
    virtual void onLessOperator();
    virtual void onLessOrEqualOperator();
    virtual void onGreaterOperator();
    virtual void onGreaterOrEqualOperator();
    virtual void onTerm(const char* text);
    virtual void onNullTerm();
    virtual void onUnknownVariable();
    virtual void onHeadTailList();
    virtual void onListTerm(int64 size);
    virtual void onTermDash();
    virtual void onTermParams();
    virtual void onTermRange(const char* low, const char* high);
    virtual void onArithmeticOperation(char op);
    virtual void onWeightAtLevels(int64 weight, int64 level, int64 terms);
    virtual void onChoiceLowerGuard();
    virtual void onChoiceUpperGuard();
    virtual void onChoiceElementAtom();
    virtual void onChoiceElementLiteral();
    virtual void onChoiceElement();
    virtual void onChoiceAtom();
    virtual void onBuiltinAtom();
    virtual void onIsNullPredicate(bool negated);
    virtual void onBuiltinOrList();
    virtual void onAggregateLowerGuard();
    virtual void onAggregateUpperGuard();
    virtual void onAggregateFunction(const char* name);
    virtual void onAggregateGroundTerm(const char* text, bool minus);
    virtual void onAggregateVariableTerm(const char* name);
    virtual void onAggregateUnknownVariable();
    virtual void onAggregateFunctionalTerm(const char* name, int64 arity);
    virtual void onAggregateNafLiteral();
    virtual void onAggregateElement();
    virtual void onAggregateGroupSemicolon();
    virtual void onAggregate(bool negated);
    virtual void onMultiAssignVariable(const char* name);
    virtual void onMultiAggregateAssignment();
    virtual void onExtAtom(bool negated);
    virtual void onSemicolon();
    virtual void onExternalPredicateName(const char* name);
    virtual void onNamedParameter() {}
    virtual void onEnd() {}

    // The SQL events of a "%@sql" query.
    SqlStatementBuilder& sql() { return sql_; }

    // Drops the construct being built when a parse ends by an exception, so that the builder
    // can take the next program text; what was completed stays.
    void discardPending();

    // Checks the rule; an unsafe one records "--> Safety Error: " and its text.
    bool checkRuleSafety(Rule& rule);
    bool checkRuleSafety() { return checkRuleSafety(rule_); }

    std::vector<Rule>& getProgram() { return program_; }
    // Whether building stopped at an error (an unsafe rule or any other refusal).
    bool isFoundASafetyError() const { return error_.seen; }
    const std::string& getSafetyErrorMessage() const { return error_.message; }
    bool isSQL() const { return sql_.isSQL(); }
    sql::SQLStatement& getSqlStatement() { return sql_.getSqlStatement(); }

private:
    void refuse(const char* construct);
    void pushTerm(const char* text);
    void setComparison(Binop comparison);
    // Moves the pending guard term into slot 0 (lower) or 1 (upper) of the guards.
    void takeGuard(uint64 slot);
    void storeFact(Atom& fact);
    bool factTypesAgree(const Atom& fact);
    bool factRowsFit(const Atom& fact);
    void clearAggregate();
    Atom takeAtom();

    PredicateCatalog& catalog_;
    FunctionLookup& functions_;
    bool unsafe_ = false;
    BuildError error_;
    Binop comparison_ = Binop::NONE;
    Binop lowerComparison_ = Binop::NONE;
    Binop upperComparison_ = Binop::NONE;
    std::vector<AggregateFunctionType> aggregateFunctions_;
    std::vector<Term> terms_;
    std::vector<Term> guards_;
    std::vector<Term> elementTerms_;
    std::vector<Term> groupTerms_;
    std::vector<Term> assignedVariables_;
    std::vector<Atom> aggregateBody_;
    uint64 aggregateElements_ = 0;
    std::vector<Atom> builtins_;
    Atom atom_;
    Rule rule_;
    bool defaultInternal_;
    std::vector<Rule> program_;
    bool distinctAll_;
    ExternalCall external_;
    uint64 headExternalCount_ = 0;
    RuleDirectives directives_;
    SqlStatementBuilder sql_;
};

} // namespace orvane
