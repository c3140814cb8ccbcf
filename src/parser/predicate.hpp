#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// The identity of one relation: there is exactly one Predicate per (name, arity) in a schema,
// owned by that relation's table; atoms hold plain pointers to it.
class Predicate {
public:
    // The description of one internal aggregate predicate, written into its name and read back.
    struct AggregatePredicateInfo {
        AggregatePredicateInfo() = default;
        // Moves the three vectors in; the caller's vectors are left empty.
        AggregatePredicateInfo(uint64 id, std::vector<uint64>& groups, std::vector<uint64>& payloads,
                               std::vector<std::string>& functions, bool distinct);

        uint64 id = 0;
        // Term positions of the aggregate atom that are grouped by, ascending.
        std::vector<uint64> groups;
        // The term position each function reads; payload k belongs to function k.
        std::vector<uint64> payloads;
        std::vector<std::string> functions;
        bool distinct = false;
    };

    static constexpr const char* INTERNAL_PREDICATE_AGG_PREFIX = "#AGG";
    static constexpr const char* INTERNAL_VARS_PREFIX = "#ARITH";
    static constexpr const char* INTERNAL_ID_VAR = "#ID";
    static constexpr const char* INTERNAL_SOURCE_ONE_ROW = "#FASO";

    Predicate(const char* name, uint32 arity);
    Predicate(const Predicate&) = delete;
    Predicate& operator=(const Predicate&) = delete;

    const char* getName() const { return name_.get(); }
    uint32 getArity() const { return arity_; }
    void setArity(uint32 arity) { arity_ = arity; }
    bool isEdb() const { return edb_; }
    void setEdb(bool edb) { edb_ = edb; }
    bool isInternal() const { return internal_; }
    void setInternal(bool internal) { internal_ = internal; }
    bool isSolved() const { return solved_; }
    void setSolved(bool solved) { solved_ = solved; }
    bool isDistinct() const { return distinct_; }
    // Set semantics can be switched on, never off.
    void setDistinct() { distinct_ = true; }

    // name::arity, the node label of the dependency graph.
    std::string getLabel() const;
    std::string toString() const;
    uint64 hash() const;

    static std::string buildAggregateInternalPredicate(const AggregatePredicateInfo& info);
    // The id is not read back (it is 0). A malformed position raises std::invalid_argument or
    // std::out_of_range, which the caller sees as is.
    static AggregatePredicateInfo parseAggregateInternalPredicate(const std::string& name);

    // Identity: the same name array (by address) and the same arity.
    friend bool operator==(const Predicate& left, const Predicate& right);
    friend bool operator!=(const Predicate& left, const Predicate& right) { return !(left == right); }

private:
    std::unique_ptr<char[]> name_;
    uint32 arity_;
    // Extensional: read by rules and derived by none; settled by the dependency analysis.
    bool edb_ = false;
    // Internal predicates are neither printed nor listed as output.
    bool internal_ = true;
    // Cleared for predicates that depend negatively on their own component before refusal.
    bool solved_ = true;
    bool distinct_ = false;
};

// The key of a schema's predicate map: names compare as texts, so a caller's text finds the
// predicate whose own name array it does not share.
struct PredicateMapEntry {
    const char* name;
    uint32 arity;

    bool operator==(const PredicateMapEntry& other) const;

    // Agrees with Predicate::hash for the same name and arity.
    struct PEHash {
        uint64 operator()(const PredicateMapEntry& entry) const;
    };
};

} // namespace orvane
