#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "parser/predicate.hpp"

namespace orvane {

class ClientContext;
class PredicateTables;

// The predicates of one engine, each with its tables, found by name and arity. Every schema
// holds the one-row source predicate "#FASO" with its single fact 0. Used on the calling
// thread only; worker threads keep direct pointers to the tables they need.
class Schema {
public:
    explicit Schema(const std::string& name);
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;
    ~Schema();

    // Creates "#FASO" and queues its fact.
    void initDefaultPredicates();
    // Get-or-create: an existing (name, arity) is returned unchanged. context reaches the
    // buffer manager for the row tables; only "#FASO" is made without one.
    Predicate* createPredicate(ClientContext* context, const char* name, uint32 arity);
    // The tables of a predicate of this schema; refused for any other.
    std::unique_ptr<PredicateTables>& getPredicateTable(Predicate* predicate);
    // In map order, which promises nothing.
    std::vector<Predicate*> getPredicates();
    Predicate* getFASOPredicate();
    // The arity of the first predicate in map order with that name.
    std::optional<uint32> findArityByName(const char* name);
    void deletePredicate(const char* name, uint32 arity);
    // Drops every internal predicate except "#FASO".
    void deleteInternalPredicates();
    // Back to a fresh schema of the same name.
    void clear();
    // Whether a table created with the context holds blocks of its buffer manager.
    bool holdsBufferBlocks(const ClientContext* context) const;

    const std::string& getName() const { return name_; }

private:
    std::string name_;
    // Each key points at the name owned by its table's own predicate.
    std::unordered_map<PredicateMapEntry, std::unique_ptr<PredicateTables>, PredicateMapEntry::PEHash> predicates_;
};

} // namespace orvane
