#include "planner/filters/constant_filter.hpp"

#include <algorithm>
#include <string_view>

#include "core/orva_string.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_storage_switch.hpp"
#include "planner/filters/base_statistics.hpp"
#include "planner/filters/filter_constant_conversion.hpp"
#include "planner/filters/numeric_statistics.hpp"
#include "planner/filters/string_statistics.hpp"

namespace orvane {

namespace {

struct Equal {
    template <class T>
    static bool test(const T& row, const T& constant) { return row == constant; }
};
struct NotEqual {
    template <class T>
    static bool test(const T& row, const T& constant) { return row != constant; }
};
struct Less {
    template <class T>
    static bool test(const T& row, const T& constant) { return row < constant; }
};
struct Greater {
    template <class T>
    static bool test(const T& row, const T& constant) { return row > constant; }
};
struct LessOrEqual {
    template <class T>
    static bool test(const T& row, const T& constant) { return row <= constant; }
};
struct GreaterOrEqual {
    template <class T>
    static bool test(const T& row, const T& constant) { return row >= constant; }
};

template <class T>
T load(const_data_ptr_t data, uint64 position) {
    return reinterpret_cast<const T*>(data)[position];
}

template <>
std::string_view load<std::string_view>(const_data_ptr_t data, uint64 position) {
    return reinterpret_cast<const OrvaString*>(data)[position].view();
}

template <class T>
T constantAs(const Value& value) {
    if constexpr (std::is_same_v<T, std::string_view>) {
        return value.getValueUnsafe<std::string>();
    } else {
        return value.getValueUnsafe<T>();
    }
}

// Clears the bit of every considered non-NULL row whose value fails the comparison.
template <class T, class OP>
void filterColumn(const VectorData& column, uint64 count, const Value& constant, FilterMask& mask) {
    const T value = constantAs<T>(constant);
    for (uint64 row = 0; row < count; row++) {
        if (!mask.test(row)) {
            continue;
        }
        const uint64 position = column.sel->getIndex(row);
        if (column.validity->rowIsValid(position) && !OP::test(load<T>(column.data, position), value)) {
            mask.reset(row);
        }
    }
}

template <class OP>
void filterByStorage(PhysicalType storage, const VectorData& column, uint64 count, const Value& constant,
                     FilterMask& mask) {
    if (storage == PhysicalType::STRING) {
        return filterColumn<std::string_view, OP>(column, count, constant, mask);
    }
    visitNumericStorage(storage, [&](auto element) { filterColumn<decltype(element), OP>(column, count, constant, mask); });
}

bool isComparison(Binop comparison) {
    return comparison >= Binop::EQUAL && comparison <= Binop::GREATER_OR_EQUAL;
}

} // namespace

ConstantFilter::ConstantFilter(Binop comparison, Value constant)
    : TableFilter(TableFilterType::CONSTANT_COMPARISON), comparison(comparison), constant(std::move(constant)) {}

PruneResult ConstantFilter::checkStatistics(BaseStatistics& statistics) const {
    if (!statistics.canHaveNoNull()) {
        return PruneResult::NONE_PASS;
    }
    Value converted;
    if (!isComparison(comparison) || !convertFilterConstant(constant, statistics.type, converted)) {
        return PruneResult::SOME_MAY_PASS;
    }
    if (const auto* numeric = dynamic_cast<const NumericStatistics*>(&statistics)) {
        return numeric->checkZonemap(comparison, converted);
    }
    if (const auto* strings = dynamic_cast<const StringStatistics*>(&statistics)) {
        return strings->checkZonemap(comparison, converted.getValueUnsafe<std::string>());
    }
    return PruneResult::SOME_MAY_PASS;
}

void ConstantFilter::filterRows(Vector& vector, uint64 count, FilterMask& mask) const {
    Value converted;
    if (!isComparison(comparison) || !convertFilterConstant(constant, vector.getType(), converted)) {
        return;
    }
    count = std::min<uint64>(count, mask.size());
    VectorData column;
    vector.orrify(count, column);
    const PhysicalType storage = vector.getType().getPhysicalType();
    switch (comparison) {
    case Binop::EQUAL: return filterByStorage<Equal>(storage, column, count, converted, mask);
    case Binop::UNEQUAL: return filterByStorage<NotEqual>(storage, column, count, converted, mask);
    case Binop::LESS: return filterByStorage<Less>(storage, column, count, converted, mask);
    case Binop::GREATER: return filterByStorage<Greater>(storage, column, count, converted, mask);
    case Binop::LESS_OR_EQUAL: return filterByStorage<LessOrEqual>(storage, column, count, converted, mask);
    default: return filterByStorage<GreaterOrEqual>(storage, column, count, converted, mask);
    }
}

std::string ConstantFilter::toString(const std::string& columnName) const {
    return columnName + " " + getBinopStr(comparison) + " " + constant.toString();
}

bool ConstantFilter::equals(const TableFilter& other) const {
    if (other.kind != kind) {
        return false;
    }
    const auto& filter = static_cast<const ConstantFilter&>(other);
    return filter.comparison == comparison && filter.constant == constant;
}

} // namespace orvane
