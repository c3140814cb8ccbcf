#include "execution/operators/physical_expression.hpp"

#include <utility>

#include "core/vector_operations.hpp"
#include "execution/pipeline/thread_context.hpp"

namespace orvane {

PhysicalExpression::PhysicalExpression(Expression& expression, const std::vector<LogicalType>& types)
    : PhysicalAtom(types), isConstantAssignment(false) {
    expressions.push_back(std::move(expression));
}

PhysicalExpression::PhysicalExpression(std::vector<Expression>& expressions, const std::vector<LogicalType>& types)
    : PhysicalAtom(types), expressions(std::move(expressions)), isConstantAssignment(false) {
    expressions.clear();
}

PhysicalExpression::PhysicalExpression(uint64 column, Value& value, const std::vector<LogicalType>& types)
    : PhysicalAtom(types), isConstantAssignment(true), value(std::move(value)) {
    expressions.emplace_back(Binop::NONE, Operands{{column}, {}}, Operands{});
}

AtomResult PhysicalExpression::execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                                       PhysicalAtomState&) const {
    thread.profiler.startPhysicalAtom(this);
    if (input.count == 0) {
        output.count = 0;
    } else if (isConstantAssignment) {
        assignConstant(input, output);
    } else if (expressions.size() == 1 && expressions[0].binop == Binop::ASSIGN) {
        assign(input, output);
    } else {
        filter(input, output);
    }
    thread.profiler.endPhysicalAtom(output);
    return AtomResult::DONE;
}

Vector& PhysicalExpression::constantColumn() const {
    std::call_once(constantMade, [this] {
        const uint64 target = expressions[0].left.columns[0];
        auto column = std::make_unique<Vector>(value);
        if (column->getType() != types[target]) {
            auto cast = std::make_unique<Vector>(types[target]);
            cast->setVectorType(VectorType::CONSTANT);
            VectorOperations::cast(*column, *cast, 1);
            column = std::move(cast);
        }
        constant = std::move(column);
    });
    return *constant;
}

void PhysicalExpression::assignConstant(DataChunk& input, DataChunk& output) const {
    output.reference(input);
    output.columns[expressions[0].left.columns[0]].reference(constantColumn());
}

void PhysicalExpression::assign(DataChunk& input, DataChunk& output) const {
    const Expression& expression = expressions[0];
    const uint64 target = expression.left.columns[0];
    Vector result = Expression::executeOperands(input.columns, expression.right, input.count, types[target]);
    // A lone column is only referenced by the chain; the target column still needs its own type.
    if (result.getType() != types[target]) {
        Vector cast(types[target]);
        VectorOperations::cast(result, cast, input.count);
        result = std::move(cast);
    }
    output.reference(input);
    output.columns[target].reference(result);
}

void PhysicalExpression::filter(DataChunk& input, DataChunk& output) const {
    // The passing rows' list is handed downstream inside the sliced output, so it is a fresh
    // buffer of this call, made only when some but not all rows pass; the lists only this call
    // reads live on its stack. The rows still to test and the rows the current expression
    // rejects are in different buffers, so that a kernel never writes the list it reads.
    SelectionVector resultSelection;
    sel_t trueIndices[STANDARD_VECTOR_SIZE];
    sel_t rejectedIndices[STANDARD_VECTOR_SIZE];
    sel_t spareIndices[STANDARD_VECTOR_SIZE];
    SelectionVector trueSelection(trueIndices);
    SelectionVector current;
    SelectionVector rejected(rejectedIndices);
    SelectionVector spare(spareIndices);
    uint64 currentCount = input.count;
    uint64 resultCount = 0;
    bool firstPassedAll = false;
    for (const Expression& expression : expressions) {
        Vector left = Expression::executeOperands(input.columns, expression.left, input.count, LogicalTypeId::UNKNOWN);
        Vector right =
            Expression::executeOperands(input.columns, expression.right, input.count, LogicalTypeId::UNKNOWN);
        uint64 falseCount = 0;
        const uint64 passed =
            expression.executeBinop(left, right, current, currentCount, trueSelection, rejected, falseCount);
        if (resultCount == 0 && passed == input.count && current.isIdentity()) {
            // Every row passes in the input's order: the output is the input itself.
            firstPassedAll = true;
            resultCount = passed;
            break;
        }
        if (passed > 0 && resultSelection.isIdentity()) {
            resultSelection.initialize(STANDARD_VECTOR_SIZE);
        }
        for (uint64 i = 0; i < passed; i++) {
            resultSelection.setIndex(resultCount + i, trueSelection.getIndex(i));
        }
        resultCount += passed;
        if (falseCount == 0) {
            break;
        }
        current = rejected;
        currentCount = falseCount;
        std::swap(rejected, spare);
    }
    output.reference(input);
    // No row passing needs no view either.
    if (!firstPassedAll && resultCount > 0) {
        output.slice(resultSelection, resultCount);
    }
    output.count = resultCount;
}

std::string PhysicalExpression::toString() const {
    std::string text = getName();
    if (isConstantAssignment) {
        return text + "( " + std::to_string(expressions[0].left.columns[0]) + " = Value(" + value.toString() + ") )";
    }
    for (const Expression& expression : expressions) {
        text += "( " + expression.toString() + " ), ";
    }
    text.resize(text.size() - 2);
    return text;
}

} // namespace orvane
