#include "parser/external_call.hpp"

#include "parser/parser_messages.hpp"

namespace orvane {

void ExternalCall::onSemicolon(std::vector<Term>& terms, BuildError& error) {
    if (semicolons == 0) {
        for (const Term& term : terms) {
            inputValues.push_back(term.getValue());
        }
        terms.clear();
    } else if (semicolons == 1) {
        if (!readNamedParameters(terms, error)) {
            return;
        }
        terms.clear();
    }
    semicolons++;
}

bool ExternalCall::readNamedParameters(std::vector<Term>& terms, BuildError& error) {
    for (size_t i = 0; i + 1 < terms.size(); i += 2) {
        const Value& key = terms[i].getValue();
        if (key.getPhysicalType() != PhysicalType::STRING) {
            error.record(parser_messages::namedParameterKeyNotString(key.toString()));
            return false;
        }
        namedParameters.emplace(key.getValueUnsafe<std::string>(), terms[i + 1].getValue());
    }
    return true;
}

void ExternalCall::reset() {
    semicolons = 0;
    namedParameters.clear();
    inputValues.clear();
    name.clear();
}

} // namespace orvane
