#pragma once

#include "core/vector.hpp"
#include "operations/arithmetic/arithmetic_family.hpp"
#include "operations/arithmetic/arithmetic_operation.hpp"
#include "operations/arithmetic/arithmetic_types.hpp"

namespace orvane {

// The two switches below each arithmetic root, the same for every family. Both check every type
// before a kernel runs, so a refused combination leaves the result vector untouched.

template <class FAMILY>
void resultDomainSwitch(Vector& left, Vector& right, Vector& result, uint64 count, const OperandInfo& leftInfo,
                        const OperandInfo& rightInfo, const ResultInfo& resultInfo) {
    switch (resultInfo.domain) {
    case ResultDomain::INTEGER:
        integerResultKernel<FAMILY>(left, right, result, count, leftInfo, rightInfo, resultInfo.storage);
        return;
    case ResultDomain::FLOATING:
        floatingResultKernel<FAMILY>(left, right, result, count, leftInfo, rightInfo, resultInfo.storage);
        return;
    case ResultDomain::DECIMAL:
        decimalResultKernel<FAMILY>(left, right, result, count, leftInfo, rightInfo, resultInfo);
        return;
    }
}

// Left, right and result share one type.
template <class FAMILY>
void sameTypeSwitch(Vector& left, Vector& right, Vector& result, uint64 count) {
    const OperandInfo operand = describeArithmeticOperand(left.getType(), TemporalOperands::AS_STORED_INTEGERS);
    const ResultInfo resultInfo = describeArithmeticResult(result.getType());
    resultDomainSwitch<FAMILY>(left, right, result, count, operand, operand, resultInfo);
}

// Every operand is brought to the result type on its own, whatever the two operand types are.
template <class FAMILY>
void crossTypeSwitch(Vector& left, Vector& right, Vector& result, uint64 count) {
    const OperandInfo leftInfo = describeArithmeticOperand(left.getType(), TemporalOperands::REFUSED);
    const OperandInfo rightInfo = describeArithmeticOperand(right.getType(), TemporalOperands::REFUSED);
    const ResultInfo resultInfo = describeArithmeticResult(result.getType());
    resultDomainSwitch<FAMILY>(left, right, result, count, leftInfo, rightInfo, resultInfo);
}

template <class FAMILY>
void ArithmeticOperation<FAMILY>::apply(Vector& left, Vector& right, Vector& result, uint64 count) {
    if (takesSameTypePath(left, right, result)) {
        sameType(left, right, result, count);
    } else {
        crossType(left, right, result, count);
    }
}

template <class FAMILY>
void ArithmeticOperation<FAMILY>::sameType(Vector& left, Vector& right, Vector& result, uint64 count) {
    sameTypeSwitch<FAMILY>(left, right, result, count);
}

template <class FAMILY>
void ArithmeticOperation<FAMILY>::crossType(Vector& left, Vector& right, Vector& result, uint64 count) {
    crossTypeSwitch<FAMILY>(left, right, result, count);
}

} // namespace orvane
