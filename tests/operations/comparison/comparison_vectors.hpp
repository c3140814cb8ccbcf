#pragma once

#include <string>
#include <vector>

#include "core/selection_vector.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "core/vector.hpp"

namespace orvane::comparison_test {

// How an operand is laid out. DICTIONARY keeps its rows in a FLAT child in reverse order,
// between NULL slots, so a row read at the wrong position shows.
enum class Shape { FLAT, CONSTANT, DICTIONARY };

std::string shapeName(Shape shape);

// One cell per row (Value::null() for NULL), in the vector's storage type. A CONSTANT holds
// the first cell for every row.
Vector makeVector(const LogicalType& type, const std::vector<Value>& cells, Shape shape);

// A SEQUENCE start, start + increment, ... of an integer type.
Vector makeSequence(const LogicalType& type, int64 start, int64 increment);

// Calls the two-output form of the comparison or NULL test (IS NULL and IS NOT NULL read
// only the left operand).
uint64 runSelect(Binop op, Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                 SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount);
// The form that fills only the true selection.
uint64 runSelect(Binop op, Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                 SelectionVector* trueSel);

// The six comparisons.
const std::vector<Binop>& comparisonOps();

} // namespace orvane::comparison_test
