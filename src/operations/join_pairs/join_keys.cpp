#include "operations/join_pairs/join_keys.hpp"

#include <type_traits>

#include "core/error_handler.hpp"
#include "core/vector.hpp"
#include "core/vector_data.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/comparison/comparison_messages.hpp"

namespace orvane {

namespace {

template <class S, class D>
void widenRows(const VectorData& view, uint64 count, std::vector<D>& out, std::vector<uint8>& valid) {
    out.resize(count);
    valid.resize(count);
    const auto* data = reinterpret_cast<const S*>(view.data);
    for (uint64 row = 0; row < count; row++) {
        const uint64 position = view.sel->getIndex(row);
        valid[row] = view.validity->rowIsValid(position);
        out[row] = static_cast<D>(data[position]);
    }
}

} // namespace

KeyDomain keyDomainOf(const LogicalType& type) {
    switch (type.getPhysicalType()) {
    case PhysicalType::TINYINT:
    case PhysicalType::SMALLINT:
    case PhysicalType::INTEGER:
    case PhysicalType::BIGINT: return KeyDomain::SIGNED;
    case PhysicalType::UTINYINT:
    case PhysicalType::USMALLINT:
    case PhysicalType::UINTEGER:
    case PhysicalType::UBIGINT: return KeyDomain::UNSIGNED;
    case PhysicalType::FLOAT:
    case PhysicalType::DOUBLE: return KeyDomain::FLOATING;
    case PhysicalType::STRING: return KeyDomain::STRING;
    default: ErrorHandler::errorNotImplemented(UNIMPLEMENTED_SELECT);
    }
}

void widenJoinKeys(Vector& vector, uint64 count, JoinKeys& keys) {
    keys.type = vector.getType();
    keys.domain = keyDomainOf(keys.type);
    keys.count = count;
    VectorData view;
    vector.orrify(count, view);
    if (keys.domain == KeyDomain::STRING) {
        widenRows<OrvaString>(view, count, keys.strings, keys.valid);
        return;
    }
    visitNumericStorage(keys.type.getPhysicalType(), [&](auto storage) {
        using S = decltype(storage);
        if constexpr (std::is_floating_point_v<S>) {
            widenRows<S>(view, count, keys.floatingValues, keys.valid);
        } else if constexpr (std::is_signed_v<S>) {
            widenRows<S>(view, count, keys.signedValues, keys.valid);
        } else {
            widenRows<S>(view, count, keys.unsignedValues, keys.valid);
        }
    });
}

} // namespace orvane
