#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "core/aggregate_function_type.hpp"
#include "parser/term.hpp"

namespace orvane {

class Predicate;

enum class AtomType : uint32 {
    CLASSICAL = 0,
    BUILTIN = 1,
    AGGREGATION = 2,
    EXTERNAL = 3,
};

// One literal of a rule. One class with a kind field covers all four kinds; fields a kind does
// not use stay empty. Layout of `terms` and `binops` by kind:
//   CLASSICAL    the arguments; no binops
//   BUILTIN      pairs: comparison i compares terms[2i] with terms[2i+1]; one binop per
//                comparison, several make an OR-list; IS [NOT] NULL carries a NULL right term
//   AGGREGATION  one function: lower guard, upper guard, then the explicit group terms, with
//                binops [lower, upper] where 0 marks a missing guard;
//                n >= 2 functions: one assigned variable per function, then the group terms,
//                with binops [=, 0]
//   EXTERNAL     the output terms; no binops
// There is no copy constructor: copies are made with clone().
class Atom {
public:
    Atom(Predicate* predicate, std::vector<Term>&& terms, AtomType type);
    Atom(std::vector<Term>&& terms, Binop binop);
    Atom(AggregateFunctionType function, Binop lower, Binop upper, Term&& lowerGuard, Term&& upperGuard,
         std::vector<Term>&& aggTerms, std::vector<Atom>&& bodyAtoms, std::vector<Term>&& groupTerms);
    Atom(std::vector<AggregateFunctionType>&& functions, std::vector<Term>&& assigned, std::vector<Term>&& aggTerms,
         std::vector<Atom>&& bodyAtoms, std::vector<Term>&& groupTerms);
    Atom(std::unordered_map<std::string, Value>&& named, std::vector<Value>&& inputs, std::string&& name,
         std::vector<Term>&& terms, bool negative);
    Atom(AtomType type, bool negative);
    Atom(Atom&&) noexcept = default;
    Atom& operator=(Atom&&) noexcept = default;
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;

    static Atom createClassicalAtom(Predicate* predicate, std::vector<Term>&& terms);
    static Atom createBuiltinAtom(std::vector<Term>&& terms, Binop binop);
    static Atom createAggregateAtom(AggregateFunctionType function, Binop lower, Binop upper, Term&& lowerGuard,
                                    Term&& upperGuard, std::vector<Term>&& aggTerms, std::vector<Atom>&& bodyAtoms,
                                    std::vector<Term>&& groupTerms);
    static Atom createMultiAggregateAtom(std::vector<AggregateFunctionType>&& functions, std::vector<Term>&& assigned,
                                         std::vector<Term>&& aggTerms, std::vector<Atom>&& bodyAtoms,
                                         std::vector<Term>&& groupTerms);
    // Not negated and without predicate.
    static Atom createExternalAtom(std::unordered_map<std::string, Value>&& named, std::vector<Value>&& inputs,
                                   std::string&& name, std::vector<Term>&& terms);
    // One BUILTIN holding every comparison of the given atoms as alternatives; their terms are
    // moved out, the emptied atoms stay in the vector.
    static Atom createOrBuiltinAtom(std::vector<Atom>& atoms);

    // "#count", "#max", "#min", "#sum", "#avg"; empty for NONE.
    static std::string getAggFunction(AggregateFunctionType function);
    // The other way, for names written without "#" ("count" ... "avg"); anything else is NONE.
    static AggregateFunctionType getAggFunction(const char* name);
    // Whether (l1 op1 r1) and (l2 op2 r2) state the same comparison, possibly mirrored.
    static bool isEqualBuiltins(const Term& l1, const Term& r1, Binop op1, const Term& l2, const Term& r2, Binop op2);

    std::vector<Term>& getTerms() { return terms_; }
    const std::vector<Term>& getTerms() const { return terms_; }
    // Does not recompute the ground flag.
    void setTerms(std::vector<Term>&& terms);
    Predicate* getPredicate() const { return predicate_; }
    void setPredicte(Predicate* predicate) { predicate_ = predicate; }
    AtomType getType() const { return atomType_; }
    void setType(AtomType type) { atomType_ = type; }
    bool isNegative() const { return negative_; }
    void setNegative(bool negative) { negative_ = negative; }
    // The cached flag; an aggregate is never ground.
    bool isGround() const { return ground_; }
    void calculateIsGround();

    const std::vector<Binop>& getBinops() const { return binops_; }
    Binop getBinop() const;
    Binop getBinop(uint64 index) const;
    Binop getSecondBinop() const;
    void setBinop(Binop binop);
    void setSecondBinop(Binop binop);
    void setBinops(std::vector<Binop>&& binops);
    bool isOrBuiltin() const;
    uint64 getBuiltinsSize() const;
    // Appends the other atom's first comparison and moves all its terms to the end of this atom's.
    void addBuiltin(Atom& other);
    // (left, right) of each comparison of a BUILTIN; empty for other kinds.
    std::vector<std::pair<Term*, Term*>> getBuiltinTerms();

    std::vector<Term>& getAggTerms() { return aggTerms_; }
    const std::vector<Term>& getAggTerms() const { return aggTerms_; }
    std::vector<Atom>& getAggsAtoms() { return aggsAtoms_; }
    const std::vector<Atom>& getAggsAtoms() const { return aggsAtoms_; }
    std::vector<AggregateFunctionType>& getAggregateFunctions() { return aggregateFunctions_; }
    const std::vector<AggregateFunctionType>& getAggregateFunctions() const { return aggregateFunctions_; }
    uint64 getNumAggregateFunctions() const { return aggregateFunctions_.size(); }
    bool isMultiAggregate() const;
    std::vector<Term> getAggGroupTerms() const;
    bool hasExplicitGroups() const;
    std::vector<Term> getAssignmentTerms() const;
    std::vector<std::string> getAggregateFunctionNames() const;
    std::string getAggregateFunctionName() const;

    std::string getExternalFunctionName() const { return externalFunctionName_; }
    std::unordered_map<std::string, Value>& getNamedParamters() { return namedParameters_; }
    const std::unordered_map<std::string, Value>& getNamedParamters() const { return namedParameters_; }
    std::vector<Value>& getInputValues() { return inputValues_; }
    const std::vector<Value>& getInputValues() const { return inputValues_; }
    std::vector<LogicalType> getInputValuesType() const;
    // Skips unset terms; a range reports BIGINT.
    std::vector<PhysicalType> getTermsPhysicalTypes() const;

    // Over the top-level terms only.
    bool containsAnonymous() const;
    bool containsRange() const;
    bool containsArith() const;
    bool containsConstant() const;

    // Of an aggregate: the guards in use and the group terms (one function), or every term
    // (multi-assignment); never its elements or body atoms.
    void getVariables(std::unordered_set<std::string>& out) const;
    // One entry per occurrence; of an aggregate only the guards in use or the assigned variables.
    void getVariablesList(std::vector<std::string>& out) const;
    void getAggAtomsVariables(std::unordered_set<std::string>& out) const;
    // The rule variables that the aggregate body also uses, less the explicit group variables.
    void getAggSharedVariables(const std::unordered_set<std::string>& ruleVariables,
                               std::unordered_set<std::string>& out) const;
    bool containsVariables(const std::unordered_set<std::string>& variables) const;
    // A classical or external atom its predicate (if any), an aggregate those of its body atoms.
    void getPredicates(std::unordered_set<Predicate*>& out) const;
    // Renames in `terms` only; elements and body atoms are untouched.
    void replaceVariable(const std::string& from, const std::string& to);

    bool isConstantAssignment() const;
    bool isAggregateAssignment() const;

    // Compares terms, predicate (by address), kind, negation and binops only.
    friend bool operator==(const Atom& left, const Atom& right);
    friend bool operator!=(const Atom& left, const Atom& right) { return !(left == right); }
    uint64 hash() const;
    // A deep copy: terms, operators, aggregate parts and external data; the predicate is shared.
    Atom clone() const;
    // Compact program text.
    std::string toString() const;

private:
    // The kind-specific deep copy that clone() completes with the shared flags.
    Atom cloneParts() const;

    std::vector<Term> terms_;
    Predicate* predicate_ = nullptr;
    AtomType atomType_;
    bool negative_ = false;
    std::vector<Binop> binops_;
    bool ground_ = false;
    std::vector<AggregateFunctionType> aggregateFunctions_;
    std::vector<Atom> aggsAtoms_;
    std::vector<Term> aggTerms_;
    std::unordered_map<std::string, Value> namedParameters_;
    std::vector<Value> inputValues_;
    std::string externalFunctionName_;
};

} // namespace orvane
