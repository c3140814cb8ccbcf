#pragma once

#include <type_traits>

#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/arithmetic/arithmetic_family.hpp"
#include "operations/arithmetic/arithmetic_messages.hpp"
#include "operations/arithmetic/arithmetic_storage_check.hpp"
#include "operations/arithmetic/binary_loop_templates.hpp"

namespace orvane {

// The result-type switches below the type checks: they pick the computing type and the operand
// readers for the result's storage and run the family's operator through binaryKernel. Each
// family instantiates them in its own sources, one domain per file.

template <class FAMILY>
void integerResultKernel(Vector& left, Vector& right, Vector& result, uint64 count, const OperandInfo& leftInfo,
                         const OperandInfo& rightInfo, PhysicalType resultStorage) {
    auto run = [&](auto tag) {
        using R = decltype(tag);
        using D = typename FAMILY::template IntegerDomain<R>;
        const OperandReader<D> leftReader = integerOperandReader<R, D>(leftInfo);
        OperandReader<D> rightReader;
        if constexpr (FAMILY::DIVISOR_RIGHT) {
            rightReader = divisorOperandReader<R>(rightInfo);
        } else {
            rightReader = integerOperandReader<R, D>(rightInfo);
        }
        binaryKernel<D, R>(left, right, result, count, leftReader, rightReader, typename FAMILY::IntegerOperator{});
    };
    requireArithmeticStorage(visitIntegerStorage(resultStorage, run));
}

template <class FAMILY>
void floatingResultKernel(Vector& left, Vector& right, Vector& result, uint64 count, const OperandInfo& leftInfo,
                          const OperandInfo& rightInfo, PhysicalType resultStorage) {
    using Operator = typename FAMILY::FloatingOperator;
    if constexpr (std::is_void_v<Operator>) {
        ErrorHandler::errorNotImplemented(ArithmeticMessages::UNIMPLEMENTED_TYPE);
    } else {
        auto run = [&](auto tag) {
            using F = decltype(tag);
            binaryKernel<F, F>(left, right, result, count, floatingOperandReader<F>(leftInfo),
                               floatingOperandReader<F>(rightInfo), Operator{});
        };
        requireArithmeticStorage(visitFloatingStorage(resultStorage, run));
    }
}

template <class FAMILY>
void decimalResultKernel(Vector& left, Vector& right, Vector& result, uint64 count, const OperandInfo& leftInfo,
                         const OperandInfo& rightInfo, const ResultInfo& resultInfo) {
    auto run = [&](auto tag) {
        using W = decltype(tag);
        using D = typename FAMILY::template DecimalDomain<W>;
        const auto op = FAMILY::template decimalOperator<W>(leftInfo, rightInfo, resultInfo.scale);
        const OperandReader<D> leftReader = FAMILY::template decimalReader<W>(leftInfo, resultInfo.scale);
        const OperandReader<D> rightReader = FAMILY::template decimalReader<W>(rightInfo, resultInfo.scale);
        binaryKernel<D, W>(left, right, result, count, leftReader, rightReader, op);
    };
    requireArithmeticStorage(visitDecimalStorage(resultInfo.storage, run));
}

} // namespace orvane
