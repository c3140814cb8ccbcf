#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "arithmetic_reference.hpp"
#include "arithmetic_test_support.hpp"
#include "core/vector_operations.hpp"
#include "operations/arithmetic/arithmetic_operations.hpp"

namespace orvane::arithmetic_test {

// A stored value written as text: "NULL", an integer of any width (a DECIMAL's stored integer),
// or a floating value ("nan", "inf", "-0" included).
inline Cell parseCell(const std::string& text, PhysicalType storage) {
    Cell cell;
    if (text == "NULL") {
        cell.null = true;
        return cell;
    }
    if (isFloatingStorage(storage)) {
        cell.floating = std::strtod(text.c_str(), nullptr);
        if (storage == PhysicalType::FLOAT) {
            cell.floating = static_cast<float>(cell.floating);
        }
        return cell;
    }
    const bool negative = !text.empty() && text[0] == '-';
    uint128 magnitude = 0;
    for (char c : text.substr(negative ? 1 : 0)) {
        magnitude = magnitude * 10 + static_cast<uint128>(c - '0');
    }
    cell.integer = negative ? -static_cast<int128>(magnitude) : static_cast<int128>(magnitude);
    return cell;
}

struct BinaryCase {
    LogicalType leftType;
    std::string left;
    LogicalType rightType;
    std::string right;
    LogicalType resultType;
    std::string expected;
};

inline void (*operationEntry(Operation op))(Vector&, Vector&, Vector&, uint64) {
    switch (op) {
    case Operation::SUM: return &VectorOperations::sum;
    case Operation::DIFFERENCE: return &VectorOperations::difference;
    case Operation::PRODUCT: return &VectorOperations::dot;
    case Operation::QUOTIENT: return &VectorOperations::division;
    case Operation::REMAINDER: return &VectorOperations::modulo;
    case Operation::BITWISE_AND: return &VectorOperations::lAnd;
    }
    return nullptr;
}

inline std::vector<Shape> shapesFor(const LogicalType& type) {
    const bool sequenceable = !isFloatingStorage(type.getPhysicalType()) && type.id() != LogicalTypeId::DECIMAL;
    if (sequenceable) {
        return {Shape::CONSTANT, Shape::FLAT, Shape::DICTIONARY, Shape::SEQUENCE};
    }
    return {Shape::CONSTANT, Shape::FLAT, Shape::DICTIONARY};
}

// Three rows of one operand: the case's value in rows 0 and 2; row 1 NULL where the shape can
// hold a NULL row, the value again otherwise.
inline std::vector<Cell> caseRows(const Cell& value, Shape shape) {
    std::vector<Cell> rows(3, value);
    if (shape == Shape::FLAT || shape == Shape::DICTIONARY) {
        rows[1].null = true;
    }
    return rows;
}

// Runs the case with every pair of operand shapes and checks every row: the expected value in
// rows 0 and 2, and in row 1 NULL where an operand row is NULL.
inline void expectInEveryShape(Operation op, const BinaryCase& c) {
    const Cell leftValue = parseCell(c.left, c.leftType.getPhysicalType());
    const Cell rightValue = parseCell(c.right, c.rightType.getPhysicalType());
    const Cell expected = parseCell(c.expected, c.resultType.getPhysicalType());
    const PhysicalType resultStorage = c.resultType.getPhysicalType();
    for (Shape leftShape : shapesFor(c.leftType)) {
        for (Shape rightShape : shapesFor(c.rightType)) {
            const std::vector<Cell> leftRows = caseRows(leftValue, leftShape);
            const std::vector<Cell> rightRows = caseRows(rightValue, rightShape);
            Vector left = makeOperand(c.leftType, leftRows, leftShape);
            Vector right = makeOperand(c.rightType, rightRows, rightShape);
            Vector result(c.resultType, 3);
            operationEntry(op)(left, right, result, 3);
            const bool constant = leftShape == Shape::CONSTANT && rightShape == Shape::CONSTANT;
            const std::string where = std::string(operationName(op)) + "(" + typeName(c.leftType) + " " + c.left + " " +
                                      shapeName(leftShape) + ", " + typeName(c.rightType) + " " + c.right + " " +
                                      shapeName(rightShape) + ") into " + typeName(c.resultType);
            ASSERT_EQ(result.getVectorType(), constant ? VectorType::CONSTANT : VectorType::FLAT) << where;
            for (uint64 row = 0; row < (constant ? 1 : 3); row++) {
                Cell want = expected;
                if (leftRows[row].null || rightRows[row].null) {
                    want = Cell{};
                    want.null = true;
                }
                const Cell got = resultCell(result, row);
                EXPECT_TRUE(sameCell(want, got, resultStorage))
                    << where << ", row " << row << ": expected " << cellText(want, resultStorage) << ", got "
                    << cellText(got, resultStorage);
            }
        }
    }
}

} // namespace orvane::arithmetic_test
