#pragma once

#include <iosfwd>
#include <string>

#include "core/data_chunk.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "parser/predicate.hpp"

namespace orvane {

// Writes rows as Datalog facts, one per line: the predicate name, "(", the values separated by
// "," without blanks, and ").". Strings are quoted without escaping; NULL prints as NULL.
class TextOutputBuilder {
public:
    // Prints the first `arity` columns of every row to standard output, then flushes it.
    static void outputAtoms(DataChunk& chunk, Predicate* predicate);
    static void outputAtoms(DataChunk& chunk, Predicate* predicate, std::ostream& out);
};

// Appends the text of one value of a column of the given type: NULL, the text of a number,
// or a string between double quotes.
void printVal(const Value& value, std::string& out, const LogicalType& type);

} // namespace orvane
