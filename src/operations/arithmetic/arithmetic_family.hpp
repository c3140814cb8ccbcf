#pragma once

#include "operations/arithmetic/arithmetic_types.hpp"
#include "operations/arithmetic/integer_rules.hpp"
#include "operations/arithmetic/operand_reader.hpp"

namespace orvane {

class Vector;

// An arithmetic family (addition, subtraction, multiplication, division, remainder, bitwise AND)
// is a traits struct that tells the shared switches and kernels how it computes in each result
// domain:
//   IntegerDomain<R>, DIVISOR_RIGHT    the type integer results are computed in and whether the
//                                      right operand is read as a divisor (the bases below);
//   IntegerOperator                    the operation on two integers of that type;
//   FloatingOperator                   the operation on FLOAT and DOUBLE values, or void when the
//                                      family refuses floating results;
//   DecimalDomain<W>, decimalReader<W>, decimalOperator<W>
//                                      how DECIMAL results of storage W are computed.

// Sums, differences, products and bitwise ANDs are computed in the result type itself.
struct RingIntegerResults {
    template <class R>
    using IntegerDomain = R;
    static constexpr bool DIVISOR_RIGHT = false;
};

// Quotients and remainders are computed in IntegerComputeType, the divisor read as such.
struct DividingIntegerResults {
    template <class R>
    using IntegerDomain = IntegerComputeType<R>;
    static constexpr bool DIVISOR_RIGHT = true;
};

// DECIMAL results whose operands are each brought to the result's scale and storage before
// OPERATOR combines them there (sums, differences, remainders, bitwise ANDs).
template <class OPERATOR>
struct PerOperandDecimalResults {
    template <class W>
    using DecimalDomain = W;
    template <class W>
    static OperandReader<W> decimalReader(const OperandInfo& operand, int32 resultScale) {
        return decimalOperandReader<W>(operand, resultScale);
    }
    template <class W>
    static OPERATOR decimalOperator(const OperandInfo&, const OperandInfo&, int32) {
        return {};
    }
};

// DECIMAL results computed from the operands' exact stored integers (products and quotients),
// the scales applied to the combined value by the operator.
struct WideDecimalOperands {
    template <class W>
    using DecimalDomain = int128;
    template <class W>
    static OperandReader<int128> decimalReader(const OperandInfo& operand, int32) {
        return wideOperandReader(operand);
    }
};

// The kernels of one result domain, instantiated per family in the family's own sources.
template <class FAMILY>
void integerResultKernel(Vector& left, Vector& right, Vector& result, uint64 count, const OperandInfo& leftInfo,
                         const OperandInfo& rightInfo, PhysicalType resultStorage);
template <class FAMILY>
void floatingResultKernel(Vector& left, Vector& right, Vector& result, uint64 count, const OperandInfo& leftInfo,
                          const OperandInfo& rightInfo, PhysicalType resultStorage);
template <class FAMILY>
void decimalResultKernel(Vector& left, Vector& right, Vector& result, uint64 count, const OperandInfo& leftInfo,
                         const OperandInfo& rightInfo, const ResultInfo& resultInfo);

} // namespace orvane
