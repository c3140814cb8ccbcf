#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// How two values stand when they can be ordered exactly but not brought to one C++ type;
// UNORDERED when a NaN takes part.
enum class Order : int8 { LESS, EQUAL, GREATER, UNORDERED };

inline Order flipOrder(Order order) {
    switch (order) {
    case Order::LESS: return Order::GREATER;
    case Order::GREATER: return Order::LESS;
    default: return order;
    }
}

// The six comparisons, applied either to two values of one type or to an Order. test keeps
// the IEEE rules: a NaN makes every comparison false but "not equal", which is true.
struct EqualsOp {
    static constexpr bool EQUALITY = true;
    template <class T>
    static bool test(const T& left, const T& right) {
        return left == right;
    }
    static bool order(Order order) { return order == Order::EQUAL; }
};

struct NotEqualsOp {
    static constexpr bool EQUALITY = true;
    template <class T>
    static bool test(const T& left, const T& right) {
        return !(left == right);
    }
    static bool order(Order order) { return order != Order::EQUAL; }
};

struct GreaterThanOp {
    static constexpr bool EQUALITY = false;
    template <class T>
    static bool test(const T& left, const T& right) {
        return left > right;
    }
    static bool order(Order order) { return order == Order::GREATER; }
};

struct GreaterThanEqualsOp {
    static constexpr bool EQUALITY = false;
    template <class T>
    static bool test(const T& left, const T& right) {
        return left >= right;
    }
    static bool order(Order order) { return order == Order::GREATER || order == Order::EQUAL; }
};

struct LessThanOp {
    static constexpr bool EQUALITY = false;
    template <class T>
    static bool test(const T& left, const T& right) {
        return left < right;
    }
    static bool order(Order order) { return order == Order::LESS; }
};

struct LessThanEqualsOp {
    static constexpr bool EQUALITY = false;
    template <class T>
    static bool test(const T& left, const T& right) {
        return left <= right;
    }
    static bool order(Order order) { return order == Order::LESS || order == Order::EQUAL; }
};

} // namespace orvane
