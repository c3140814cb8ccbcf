#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/value.hpp"
#include "parser/term.hpp"

// Turning token texts into terms and values, and the term operations the grammar's
// reductions ask for. Numbers are converted with checks: a literal that does not fit its
// type is refused, never wrapped or saturated.
namespace orvane::program_terms {

// The term a Datalog token text denotes: an upper-case start a variable, a quoted text the
// string between the quotes, a lower-case start the string itself, otherwise a number in the
// narrowest unsigned type (DOUBLE with a "."). Empty when the number does not fit.
std::optional<Term> fromText(const char* text);

// The value a SQL literal denotes: "*" and texts as strings, numbers as UBIGINT or DOUBLE,
// never narrowed. Empty when the number does not fit.
std::optional<Value> sqlValueFromText(const char* text);

// A decimal number of at most 32 bits, as range bounds and arities are written.
std::optional<int32> int32FromText(const std::string& text);

// Applies a written unary minus: numbers are negated into the narrowest signed type, a
// variable X becomes X*-1, a chain gets -1* in front, a range its low bound negated. Gives
// the error message when the result does not exist.
std::optional<std::string> negate(Term& term);

// One arithmetic step over the last two pending terms, keeping unparenthesized chains flat.
Term combine(Term&& left, Term&& right, char op);

// When the terms hold the row-identifier variable, keeps the first `keep` other terms and
// puts the identifier after them; otherwise leaves the terms as they are.
void moveIdentifierLast(std::vector<Term>& terms, uint64 keep);

} // namespace orvane::program_terms
