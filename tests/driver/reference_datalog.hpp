#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane::driver_test {

// A deliberately simple Datalog model: programs over integers whose meaning is computed by
// naive fixpoint iteration, against which the engine's answers are compared.

using Tuple = std::vector<int64>;
using Relation = std::set<Tuple>;
// Every predicate by name, each of one fixed arity.
using Database = std::map<std::string, Relation>;

// A variable (by index, printed as "V<index>") or an integer constant.
struct RefTerm {
    bool isVariable = false;
    int64 value = 0;

    static RefTerm variable(int64 index) { return RefTerm{true, index}; }
    static RefTerm constant(int64 number) { return RefTerm{false, number}; }
};

struct RefAtom {
    std::string predicate;
    std::vector<RefTerm> terms;
    bool negated = false;
};

enum class RefComparison { EQUAL, UNEQUAL, LESS, LESS_OR_EQUAL, GREATER, GREATER_OR_EQUAL };

struct RefCondition {
    RefTerm left;
    RefComparison comparison = RefComparison::EQUAL;
    RefTerm right;
};

// `target = left + right`: target is a variable that no positive body atom binds, and the
// operands are bound by the positive atoms or earlier assignments.
struct RefAssignment {
    int64 target = 0;
    RefTerm left;
    RefTerm right;
};

enum class RefAggregateFunction { SUM, MIN, MAX, COUNT };

// `target = #function{terms ; groups : body, conditions}` over the set of distinct `terms`
// tuples per group: #count gives the size of the set, the others fold its first column. The
// groups are the body's variables that the rest of the rule binds, or else the explicit
// `groups`, which the aggregate then binds itself; a group without rows derives nothing.
// Its body reads predicates of earlier strata only; its local variables appear nowhere else
// in the rule.
struct RefAggregate {
    int64 target = 0;
    RefAggregateFunction function = RefAggregateFunction::COUNT;
    std::vector<RefTerm> terms;
    std::vector<int64> groups;
    std::vector<RefAtom> body;
    std::vector<RefCondition> conditions;
};

// Positive and negated atoms, then the aggregates, the assignments in order, then the
// conditions.
struct RefRule {
    RefAtom head;
    std::vector<RefAtom> body;
    std::vector<RefAssignment> assignments;
    std::vector<RefCondition> conditions;
    std::vector<RefAggregate> aggregates;
};

// Facts, then rules grouped into strata: a stratum reads only its own predicates positively and
// predicates of earlier strata (or facts) in any way.
struct RefProgram {
    Database facts;
    std::vector<std::vector<RefRule>> strata;
};

// The program as Datalog text: facts first, then the rules, one per line.
std::string programText(const RefProgram& program);
std::string ruleText(const RefRule& rule);

// The least model, stratum by stratum: every rule of a stratum is applied to the whole
// database until a round adds nothing.
Database evaluateNaively(const RefProgram& program);

} // namespace orvane::driver_test
