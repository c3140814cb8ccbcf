#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/value.hpp"
#include "parser/build_error.hpp"
#include "parser/term.hpp"

namespace orvane {

// The arguments of the external atom, SQL table function or COPY target being parsed: the
// input values before the first ";", the key=value parameters after it, and the name.
struct ExternalCall {
    // At the first ";" the pending terms become the input values; at the second they are read
    // as named parameters; later ones only count.
    void onSemicolon(std::vector<Term>& terms, BuildError& error);
    // Reads the pending terms as (key, value) pairs; a key that is not a string records an
    // error and gives false. An existing key keeps its first value.
    bool readNamedParameters(std::vector<Term>& terms, BuildError& error);
    void reset();

    uint64 semicolons = 0;
    std::unordered_map<std::string, Value> namedParameters;
    std::vector<Value> inputValues;
    // With its leading "&".
    std::string name;
};

} // namespace orvane
