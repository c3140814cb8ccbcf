#pragma once

#include "core/types.hpp"
#include "operations/arithmetic/operand_reader.hpp"

namespace orvane {

class Vector;

// Which values a result type holds, and so in which domain an operation computes.
enum class ResultDomain : uint8 { INTEGER, FLOATING, DECIMAL };

struct ResultInfo {
    ResultDomain domain;
    PhysicalType storage;
    int32 scale = 0;
};

// Whether DATE and TIMESTAMP operands are served: only when left, right and result share the
// type, which adds or divides the stored day and microsecond counts as plain integers.
enum class TemporalOperands : uint8 { REFUSED, AS_STORED_INTEGERS };

// The storage and scale of an arithmetic operand. BOOLEAN, STRING, STRUCT, UNKNOWN (and DATE and
// TIMESTAMP when refused) raise "Unimplemented type for execute operation!", and so does a
// DECIMAL whose storage is not SMALLINT, INTEGER or BIGINT; a DECIMAL scale outside 0..18 raises
// ArithmeticMessages::DECIMAL_SCALE.
OperandInfo describeArithmeticOperand(const LogicalType& type, TemporalOperands temporal);
// The domain, storage and scale of a result type: the integer types (DATE as INTEGER, TIMESTAMP
// as BIGINT, HASH and ADDRESS as UBIGINT), FLOAT, DOUBLE and DECIMAL; anything else raises
// "Unimplemented type for execute operation!".
ResultInfo describeArithmeticResult(const LogicalType& type);

// The same-type path serves three equal LogicalTypes; everything else goes the cross-type way.
bool takesSameTypePath(const Vector& left, const Vector& right, const Vector& result);

} // namespace orvane
