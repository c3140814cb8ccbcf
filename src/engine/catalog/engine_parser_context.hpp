#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "parser/parser_context.hpp"

namespace orvane {

class ClientContext;

// The parser's view of an engine context: predicates are created in the context's current
// schema, facts go into their tables, and external functions are looked up in its register.
// It must outlive the parses that use its ParserContext.
class EngineParserContext : public PredicateCatalog, public FunctionLookup {
public:
    explicit EngineParserContext(ClientContext& context);

    Predicate* createPredicate(const char* name, uint32 arity) override;
    void addFact(Predicate* predicate, Atom& fact) override;
    std::vector<LogicalType> getTypes(Predicate* predicate) override;
    bool hasFunction(const std::string& name, const std::vector<LogicalType>& argumentTypes) override;

    // What one parse needs, with the context's "-a" and "-d" options.
    ParserContext parserContext();

private:
    ClientContext& context_;
};

} // namespace orvane
