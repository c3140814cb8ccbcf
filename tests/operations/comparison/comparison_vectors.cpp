#include "comparison_vectors.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/vector_operations.hpp"
#include "operations/comparison/comparisons.hpp"

namespace orvane::comparison_test {

std::string shapeName(Shape shape) {
    switch (shape) {
    case Shape::FLAT: return "FLAT";
    case Shape::CONSTANT: return "CONSTANT";
    case Shape::DICTIONARY: return "DICTIONARY";
    }
    return "?";
}

Vector makeVector(const LogicalType& type, const std::vector<Value>& cells, Shape shape) {
    const uint64 count = cells.size();
    switch (shape) {
    case Shape::FLAT: {
        Vector vector(type, std::max<uint64>(count, 1));
        for (uint64 row = 0; row < count; row++) {
            vector.setValue(row, cells[row]);
        }
        return vector;
    }
    case Shape::CONSTANT: {
        Vector vector(type);
        vector.reference(cells.empty() ? Value::null() : cells[0]);
        return vector;
    }
    case Shape::DICTIONARY: {
        Vector child(type, 2 * count + 1);
        SelectionVector sel(std::max<uint64>(count, 1));
        for (uint64 position = 0; position < 2 * count + 1; position++) {
            child.setValue(position, Value::null());
        }
        for (uint64 row = 0; row < count; row++) {
            const uint64 position = 2 * (count - 1 - row) + 1;
            child.setValue(position, cells[row]);
            sel.setIndex(row, position);
        }
        return Vector(child, sel, count);
    }
    }
    throw std::logic_error("unknown shape");
}

Vector makeSequence(const LogicalType& type, int64 start, int64 increment) {
    Vector vector(type);
    vector.sequence(start, increment);
    return vector;
}

uint64 runSelect(Binop op, Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                 SelectionVector* trueSel, SelectionVector* falseSel, uint64& falseCount) {
    switch (op) {
    case Binop::EQUAL: return VectorOperations::equals(left, right, sel, count, trueSel, falseSel, falseCount);
    case Binop::UNEQUAL: return VectorOperations::notEquals(left, right, sel, count, trueSel, falseSel, falseCount);
    case Binop::LESS: return VectorOperations::lessThan(left, right, sel, count, trueSel, falseSel, falseCount);
    case Binop::GREATER: return VectorOperations::greaterThan(left, right, sel, count, trueSel, falseSel, falseCount);
    case Binop::LESS_OR_EQUAL:
        return VectorOperations::lessThanEquals(left, right, sel, count, trueSel, falseSel, falseCount);
    case Binop::GREATER_OR_EQUAL:
        return VectorOperations::greaterThanEquals(left, right, sel, count, trueSel, falseSel, falseCount);
    case Binop::IS_NULL: return VectorOperations::isNull(left, sel, count, trueSel, falseSel, falseCount);
    case Binop::IS_NOT_NULL: return VectorOperations::isNotNull(left, sel, count, trueSel, falseSel, falseCount);
    default: throw std::logic_error("not a selection");
    }
}

uint64 runSelect(Binop op, Vector& left, Vector& right, const SelectionVector* sel, uint64 count,
                 SelectionVector* trueSel) {
    switch (op) {
    case Binop::EQUAL: return VectorOperations::equals(left, right, sel, count, trueSel);
    case Binop::UNEQUAL: return VectorOperations::notEquals(left, right, sel, count, trueSel);
    case Binop::LESS: return VectorOperations::lessThan(left, right, sel, count, trueSel);
    case Binop::GREATER: return VectorOperations::greaterThan(left, right, sel, count, trueSel);
    case Binop::LESS_OR_EQUAL: return VectorOperations::lessThanEquals(left, right, sel, count, trueSel);
    case Binop::GREATER_OR_EQUAL: return VectorOperations::greaterThanEquals(left, right, sel, count, trueSel);
    case Binop::IS_NULL: return VectorOperations::isNull(left, sel, count, trueSel);
    case Binop::IS_NOT_NULL: return VectorOperations::isNotNull(left, sel, count, trueSel);
    default: throw std::logic_error("not a selection");
    }
}

const std::vector<Binop>& comparisonOps() {
    static const std::vector<Binop> ops{Binop::EQUAL,   Binop::UNEQUAL,       Binop::LESS,
                                        Binop::GREATER, Binop::LESS_OR_EQUAL, Binop::GREATER_OR_EQUAL};
    return ops;
}

} // namespace orvane::comparison_test
