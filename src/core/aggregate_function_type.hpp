#pragma once

#include <string_view>

#include "core/numeric_types.hpp"

namespace orvane {

// The aggregate functions a program or a SQL query can apply; the SQL statement tree
// records them per SELECT item, so this vocabulary has no dependencies of its own.
enum class AggregateFunctionType : uint8 {
    NONE = 0,
    COUNT = 1,
    MAX = 2,
    MIN = 3,
    SUM = 4,
    AVG = 5,
};

// The name a function has in programs and in the function register ("#count", ...); empty for
// NONE. Codes above the known ones are averaged, as the aggregate rewriter has always read them.
constexpr std::string_view aggregateFunctionName(AggregateFunctionType function) {
    switch (function) {
    case AggregateFunctionType::NONE: return "";
    case AggregateFunctionType::COUNT: return "#count";
    case AggregateFunctionType::MAX: return "#max";
    case AggregateFunctionType::MIN: return "#min";
    case AggregateFunctionType::SUM: return "#sum";
    default: return "#avg";
    }
}

} // namespace orvane
