#include "core/common_type.hpp"

#include <algorithm>

#include "core/type_widening.hpp"

namespace orvane {

namespace {

bool isFloating(const LogicalType& type) {
    return type.id() == LogicalTypeId::FLOAT || type.id() == LogicalTypeId::DOUBLE;
}

// A non-DECIMAL operand of a DECIMAL operation counts as a whole number of the widest width.
LogicalType asDecimal(const LogicalType& type) {
    return type.id() == LogicalTypeId::DECIMAL ? type : LogicalType::createDecimal(MAX_DECIMAL_WIDTH, 0);
}

} // namespace

LogicalType getCommonTypeDecimal(LogicalType left, LogicalType right, Operator op) {
    if (left.id() != LogicalTypeId::DECIMAL && right.id() != LogicalTypeId::DECIMAL) {
        return LogicalTypeId::UNKNOWN;
    }
    if (isFloating(left) || isFloating(right)) {
        return LogicalTypeId::DOUBLE;
    }
    const int32 leftScale = asDecimal(left).decimalScale();
    const int32 rightScale = asDecimal(right).decimalScale();
    const int32 scale = op == Operator::MULTIPLICATION ? leftScale + rightScale : std::max(leftScale, rightScale);
    // createDecimal refuses a summed scale above the width, so no later rescaling can index
    // past the powers of ten.
    return LogicalType::createDecimal(MAX_DECIMAL_WIDTH, scale);
}

LogicalType getCommonType(LogicalType left, LogicalType right, Operator op) {
    if (left.id() == LogicalTypeId::DECIMAL || right.id() == LogicalTypeId::DECIMAL) {
        return getCommonTypeDecimal(std::move(left), std::move(right), op);
    }
    if (left == right) {
        return left;
    }
    if (left.id() == LogicalTypeId::UNKNOWN) {
        return right;
    }
    if (right.id() == LogicalTypeId::UNKNOWN) {
        return left;
    }
    // Floating wins before the non-numeric check: a STRING, DATE or TIMESTAMP beside a FLOAT
    // or DOUBLE compares as DOUBLE.
    if (isFloating(left) || isFloating(right)) {
        return LogicalTypeId::DOUBLE;
    }
    // A DATE meets a TIMESTAMP as the instant of its midnight.
    const bool dateAndTimestamp =
        (left.id() == LogicalTypeId::DATE && right.id() == LogicalTypeId::TIMESTAMP) ||
        (left.id() == LogicalTypeId::TIMESTAMP && right.id() == LogicalTypeId::DATE);
    if (dateAndTimestamp && op == Operator::NONE) {
        return LogicalType::createTimestamp();
    }
    for (const auto& type : {left, right}) {
        if (type.id() == LogicalTypeId::STRING || type.id() == LogicalTypeId::DATE ||
            type.id() == LogicalTypeId::TIMESTAMP) {
            return LogicalTypeId::UNKNOWN;
        }
    }
    // Integer merge: an unsigned operand beside a signed one becomes a signed type holding all
    // of its values, then the wider storage wins (the left one on a tie).
    if (isUnsigned(left) != isUnsigned(right)) {
        if (isUnsigned(left)) {
            left = getSignedBumpedType(left);
        } else {
            right = getSignedBumpedType(right);
        }
    }
    return getPhysicalTypeSize(left.getPhysicalType()) < getPhysicalTypeSize(right.getPhysicalType()) ? right : left;
}

} // namespace orvane
