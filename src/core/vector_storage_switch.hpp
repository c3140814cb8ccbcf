#pragma once

#include "core/orva_string.hpp"
#include "core/types.hpp"

namespace orvane {

// The one switch from a storage type to the C++ type of its elements. A visit calls fn with a
// value-initialised object of that C++ type, so one template body serves every type of a list;
// it returns false, calling nothing, for a type outside the list, and each caller keeps its own
// refusal (message and all) for that case.

template <class... T>
struct StorageTypeList {};

template <class T>
struct StorageTypeOf;
template <> struct StorageTypeOf<int8> { static constexpr PhysicalType VALUE = PhysicalType::TINYINT; };
template <> struct StorageTypeOf<int16> { static constexpr PhysicalType VALUE = PhysicalType::SMALLINT; };
template <> struct StorageTypeOf<int32> { static constexpr PhysicalType VALUE = PhysicalType::INTEGER; };
template <> struct StorageTypeOf<int64> { static constexpr PhysicalType VALUE = PhysicalType::BIGINT; };
template <> struct StorageTypeOf<uint8> { static constexpr PhysicalType VALUE = PhysicalType::UTINYINT; };
template <> struct StorageTypeOf<uint16> { static constexpr PhysicalType VALUE = PhysicalType::USMALLINT; };
template <> struct StorageTypeOf<uint32> { static constexpr PhysicalType VALUE = PhysicalType::UINTEGER; };
template <> struct StorageTypeOf<uint64> { static constexpr PhysicalType VALUE = PhysicalType::UBIGINT; };
template <> struct StorageTypeOf<float> { static constexpr PhysicalType VALUE = PhysicalType::FLOAT; };
template <> struct StorageTypeOf<double> { static constexpr PhysicalType VALUE = PhysicalType::DOUBLE; };
template <> struct StorageTypeOf<OrvaString> { static constexpr PhysicalType VALUE = PhysicalType::STRING; };

using IntegerStorageTypes = StorageTypeList<int8, int16, int32, int64, uint8, uint16, uint32, uint64>;
using FloatingStorageTypes = StorageTypeList<float, double>;
using NumericStorageTypes = StorageTypeList<int8, int16, int32, int64, uint8, uint16, uint32, uint64, float, double>;
// A DECIMAL is stored in the narrowest signed integer its width fits: never TINYINT.
using DecimalStorageTypes = StorageTypeList<int16, int32, int64>;
// Every type a vector stores values of: the numbers and the texts.
using ValueStorageTypes =
    StorageTypeList<int8, int16, int32, int64, uint8, uint16, uint32, uint64, float, double, OrvaString>;

template <class... T, class F>
bool visitStorage(StorageTypeList<T...>, PhysicalType type, F&& fn) {
    return ((type == StorageTypeOf<T>::VALUE && (static_cast<void>(fn(T{})), true)) || ...);
}

// visitStorage over one list, under the list's name.
template <class LIST>
struct StorageVisitor {
    template <class F>
    bool operator()(PhysicalType type, F&& fn) const {
        return visitStorage(LIST{}, type, fn);
    }
};

inline constexpr StorageVisitor<NumericStorageTypes> visitNumericStorage{};
inline constexpr StorageVisitor<IntegerStorageTypes> visitIntegerStorage{};
inline constexpr StorageVisitor<FloatingStorageTypes> visitFloatingStorage{};
inline constexpr StorageVisitor<DecimalStorageTypes> visitDecimalStorage{};
inline constexpr StorageVisitor<ValueStorageTypes> visitValueStorage{};

} // namespace orvane
