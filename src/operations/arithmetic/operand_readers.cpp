#include "operations/arithmetic/operand_conversion_templates.hpp"

namespace orvane {

namespace {

OperandScaling downToWhole(int32 scale) {
    OperandScaling scaling;
    scaling.rescale = Rescale::between(scale, 0);
    scaling.floatingDivisor = static_cast<double>(NumericHelper::POWERS_OF_TEN[scale]);
    return scaling;
}

} // namespace

template <class R, class D>
OperandReader<D> integerOperandReader(const OperandInfo& operand) {
    if (operand.scale > 0) {
        return decimalStorageReader<D, ScaledIntegerRule<R, D>>(operand.storage, downToWhole(operand.scale));
    }
    return numericReader<D, IntegerRule<R, D>, std::conditional_t<std::is_same_v<R, D>, R, void>>(operand.storage);
}

template <class R>
OperandReader<IntegerComputeType<R>> divisorOperandReader(const OperandInfo& operand) {
    using C = IntegerComputeType<R>;
    if (operand.scale > 0) {
        return decimalStorageReader<C, ScaledIntegerRule<R, C>>(operand.storage, downToWhole(operand.scale));
    }
    return numericReader<C, DivisorRule<R>, std::conditional_t<std::is_same_v<R, C>, R, void>>(operand.storage);
}

template <class F>
OperandReader<F> floatingOperandReader(const OperandInfo& operand) {
    if (operand.scale > 0) {
        return decimalStorageReader<F, ScaledFloatingRule<F>>(operand.storage, downToWhole(operand.scale));
    }
    return numericReader<F, FloatingRule<F>, F>(operand.storage);
}

template <class W>
OperandReader<W> decimalOperandReader(const OperandInfo& operand, int32 resultScale) {
    OperandScaling scaling;
    scaling.rescale = Rescale::between(operand.scale, resultScale);
    if (scaling.rescale.divisor != 1) {
        return numericReader<W, DecimalDownRule<W>>(operand.storage, scaling);
    }
    if (scaling.rescale.multiplier != 1) {
        return numericReader<W, DecimalUpRule<W>>(operand.storage, scaling);
    }
    return numericReader<W, DecimalRule<W>, W>(operand.storage, scaling);
}

OperandReader<int128> wideOperandReader(const OperandInfo& operand) {
    return numericReader<int128, WideRule>(operand.storage);
}

template OperandReader<int8> integerOperandReader<int8, int8>(const OperandInfo&);
template OperandReader<int16> integerOperandReader<int16, int16>(const OperandInfo&);
template OperandReader<int32> integerOperandReader<int32, int32>(const OperandInfo&);
template OperandReader<int64> integerOperandReader<int64, int64>(const OperandInfo&);
template OperandReader<uint8> integerOperandReader<uint8, uint8>(const OperandInfo&);
template OperandReader<uint16> integerOperandReader<uint16, uint16>(const OperandInfo&);
template OperandReader<uint32> integerOperandReader<uint32, uint32>(const OperandInfo&);
template OperandReader<uint64> integerOperandReader<uint64, uint64>(const OperandInfo&);
template OperandReader<int32> integerOperandReader<int8, int32>(const OperandInfo&);
template OperandReader<int32> integerOperandReader<int16, int32>(const OperandInfo&);
template OperandReader<uint32> integerOperandReader<uint8, uint32>(const OperandInfo&);
template OperandReader<uint32> integerOperandReader<uint16, uint32>(const OperandInfo&);

template OperandReader<int32> divisorOperandReader<int8>(const OperandInfo&);
template OperandReader<int32> divisorOperandReader<int16>(const OperandInfo&);
template OperandReader<int32> divisorOperandReader<int32>(const OperandInfo&);
template OperandReader<int64> divisorOperandReader<int64>(const OperandInfo&);
template OperandReader<uint32> divisorOperandReader<uint8>(const OperandInfo&);
template OperandReader<uint32> divisorOperandReader<uint16>(const OperandInfo&);
template OperandReader<uint32> divisorOperandReader<uint32>(const OperandInfo&);
template OperandReader<uint64> divisorOperandReader<uint64>(const OperandInfo&);

template OperandReader<float> floatingOperandReader<float>(const OperandInfo&);
template OperandReader<double> floatingOperandReader<double>(const OperandInfo&);

template OperandReader<int16> decimalOperandReader<int16>(const OperandInfo&, int32);
template OperandReader<int32> decimalOperandReader<int32>(const OperandInfo&, int32);
template OperandReader<int64> decimalOperandReader<int64>(const OperandInfo&, int32);

} // namespace orvane
