#include "engine/catalog/engine_parser_context.hpp"

#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"

namespace orvane {

EngineParserContext::EngineParserContext(ClientContext& context) : context_(context) {}

Predicate* EngineParserContext::createPredicate(const char* name, uint32 arity) {
    return context_.schema()->createPredicate(&context_, name, arity);
}

void EngineParserContext::addFact(Predicate* predicate, Atom& fact) {
    context_.schema()->getPredicateTable(predicate)->addFact(fact);
}

std::vector<LogicalType> EngineParserContext::getTypes(Predicate* predicate) {
    return context_.schema()->getPredicateTable(predicate)->getTypes();
}

bool EngineParserContext::hasFunction(const std::string& name, const std::vector<LogicalType>& argumentTypes) {
    return context_.functions().getFunction(name, argumentTypes) != nullptr;
}

ParserContext EngineParserContext::parserContext() {
    return ParserContext{*this, *this, context_.options().printAll, context_.options().distinct};
}

} // namespace orvane
