#include "engine/catalog/schema.hpp"

#include <cstring>
#include <utility>

#include "core/error_handler.hpp"
#include "engine/catalog/engine_messages.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "parser/atom.hpp"
#include "parser/term.hpp"

namespace orvane {

Schema::Schema(const std::string& name) : name_(name) { initDefaultPredicates(); }

Schema::~Schema() = default;

void Schema::initDefaultPredicates() {
    Predicate* source = createPredicate(nullptr, Predicate::INTERNAL_SOURCE_ONE_ROW, 1);
    std::vector<Term> terms;
    terms.emplace_back(int32(0));
    Atom fact = Atom::createClassicalAtom(source, std::move(terms));
    getPredicateTable(source)->addFact(fact);
}

Predicate* Schema::createPredicate(ClientContext* context, const char* name, uint32 arity) {
    auto found = predicates_.find(PredicateMapEntry{name, arity});
    if (found != predicates_.end()) {
        return found->second->getPredicate();
    }
    auto tables = std::make_unique<PredicateTables>(context, name, arity);
    Predicate* predicate = tables->getPredicate();
    predicates_.emplace(PredicateMapEntry{predicate->getName(), arity}, std::move(tables));
    return predicate;
}

std::unique_ptr<PredicateTables>& Schema::getPredicateTable(Predicate* predicate) {
    auto found = predicates_.find(PredicateMapEntry{predicate->getName(), predicate->getArity()});
    if (found == predicates_.end()) {
        ErrorHandler::errorGeneric(engine_messages::missingPredicate(predicate->getName(), predicate->getArity()));
    }
    return found->second;
}

std::vector<Predicate*> Schema::getPredicates() {
    std::vector<Predicate*> result;
    result.reserve(predicates_.size());
    for (auto& [entry, tables] : predicates_) {
        result.push_back(tables->getPredicate());
    }
    return result;
}

Predicate* Schema::getFASOPredicate() { return createPredicate(nullptr, Predicate::INTERNAL_SOURCE_ONE_ROW, 1); }

std::optional<uint32> Schema::findArityByName(const char* name) {
    for (auto& [entry, tables] : predicates_) {
        if (std::strcmp(entry.name, name) == 0) {
            return entry.arity;
        }
    }
    return std::nullopt;
}

void Schema::deletePredicate(const char* name, uint32 arity) { predicates_.erase(PredicateMapEntry{name, arity}); }

void Schema::deleteInternalPredicates() {
    // Collected first: the names of the keys die with their tables.
    std::vector<std::pair<std::string, uint32>> internal;
    for (auto& [entry, tables] : predicates_) {
        if (tables->getPredicate()->isInternal() && std::strcmp(entry.name, Predicate::INTERNAL_SOURCE_ONE_ROW) != 0) {
            internal.emplace_back(entry.name, entry.arity);
        }
    }
    for (const auto& [name, arity] : internal) {
        deletePredicate(name.c_str(), arity);
    }
}

void Schema::clear() {
    predicates_.clear();
    initDefaultPredicates();
}

bool Schema::holdsBufferBlocks(const ClientContext* context) const {
    for (const auto& [entry, tables] : predicates_) {
        if (tables->getContext() == context && tables->holdsBufferBlocks()) {
            return true;
        }
    }
    return false;
}

} // namespace orvane
