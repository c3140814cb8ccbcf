#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/value.hpp"
#include "execution/operators/expression.hpp"
#include "execution/pipeline/physical_atom.hpp"

namespace orvane {

// The operator of a comparison atom. A filter keeps the rows satisfying at least one of its
// expressions; an assignment (one expression, Binop ASSIGN) puts its right chain into the
// target column; a constant assignment puts a constant there. Every input chunk gives
// exactly one output chunk whose columns reference the input's.
class PhysicalExpression : public PhysicalAtom {
public:
    // A filter or an assignment; the expression is moved in.
    PhysicalExpression(Expression& expression, const std::vector<LogicalType>& types);
    // A filter over the disjunction of the expressions, taken over.
    PhysicalExpression(std::vector<Expression>& expressions, const std::vector<LogicalType>& types);
    // The constant assignment of value (moved in) to column.
    PhysicalExpression(uint64 column, Value& value, const std::vector<LogicalType>& types);
    ~PhysicalExpression() override = default;

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    std::string getName() const override { return "PHYSICAL_EXPRESSION"; }
    Rerun rerun() const override { return Rerun::AGAIN; }
    std::string toString() const override;

private:
    void assignConstant(DataChunk& input, DataChunk& output) const;
    // The constant as a CONSTANT vector of the target column's type, made by the first call
    // (a failing cast fails where the rule first meets rows, as before) and only referenced
    // afterwards: its buffer is never rewritten, so every task may hand it downstream.
    Vector& constantColumn() const;
    void assign(DataChunk& input, DataChunk& output) const;
    void filter(DataChunk& input, DataChunk& output) const;

    std::vector<Expression> expressions;
    bool isConstantAssignment;
    Value value;
    mutable std::once_flag constantMade;
    mutable std::unique_ptr<Vector> constant;
};

} // namespace orvane
