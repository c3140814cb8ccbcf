#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"

namespace orvane {

class Atom;
class Predicate;

// The schema as the program builder sees it: predicates are created by name and arity and
// ground facts go straight into their tables.
class PredicateCatalog {
public:
    virtual ~PredicateCatalog() = default;
    // Get-or-create by name and arity, as Schema::createPredicate does.
    virtual Predicate* createPredicate(const char* name, uint32 arity) = 0;
    // Queues a ground fact in the predicate's table (PredicateTables::addFact); the atom is
    // moved from.
    virtual void addFact(Predicate* predicate, Atom& fact) = 0;
    // The current column types of the predicate's table; UNKNOWN where nothing set one yet.
    virtual std::vector<LogicalType> getTypes(Predicate* predicate) = 0;
};

// The function registry as the program builder sees it.
class FunctionLookup {
public:
    virtual ~FunctionLookup() = default;
    // Whether FunctionRegister::getFunction would give a function for the name and types.
    virtual bool hasFunction(const std::string& name, const std::vector<LogicalType>& argumentTypes) = 0;
};

// What one parse needs of the engine context.
struct ParserContext {
    PredicateCatalog& catalog;
    FunctionLookup& functions;
    // "-a,--print-all": every predicate named in the program is an output predicate.
    bool printAll = false;
    // "-d,--distinct": every predicate has set semantics.
    bool distinct = false;
};

} // namespace orvane
