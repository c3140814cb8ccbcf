#include "comparison_catalogue.hpp"

#include <cmath>
#include <limits>

namespace orvane::comparison_test {

namespace {

template <class T>
std::vector<Value> cells(std::initializer_list<T> values) {
    return std::vector<Value>(values.begin(), values.end());
}

template <class T>
constexpr T lowest() {
    return std::numeric_limits<T>::lowest();
}

template <class T>
constexpr T highest() {
    return std::numeric_limits<T>::max();
}

constexpr int64 TWO_53 = int64(1) << 53;
constexpr uint64 TWO_63 = uint64(1) << 63;

} // namespace

const std::vector<CatalogueType>& catalogue() {
    static const std::vector<CatalogueType> types = [] {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const float infF = std::numeric_limits<float>::infinity();
        const float nanF = std::numeric_limits<float>::quiet_NaN();
        std::vector<CatalogueType> list;
        list.push_back({LogicalTypeId::BOOLEAN, cells<uint8>({0, 1})});
        list.push_back({LogicalTypeId::TINYINT, cells<int8>({lowest<int8>(), -127, -1, 0, 1, 5, highest<int8>()})});
        list.push_back({LogicalTypeId::SMALLINT, cells<int16>({lowest<int16>(), -129, -128, -1, 0, 1, 5, 127, 128, 255,
                                                               256, highest<int16>()})});
        list.push_back({LogicalTypeId::INTEGER, cells<int32>({lowest<int32>(), -32769, -1, 0, 1, 5, 255, 500, 65535,
                                                              16777217, highest<int32>()})});
        list.push_back({LogicalTypeId::BIGINT, cells<int64>({lowest<int64>(), -TWO_53 - 1, -1, 0, 1, 5, int64(1) << 31,
                                                             TWO_53, TWO_53 + 1, highest<int64>()})});
        list.push_back({LogicalTypeId::UTINYINT, cells<uint8>({0, 1, 5, 127, 128, 255})});
        list.push_back({LogicalTypeId::USMALLINT, cells<uint16>({0, 1, 5, 255, 256, 65535})});
        list.push_back(
            {LogicalTypeId::UINTEGER, cells<uint32>({0, 1, 5, 65535, 16777217, uint32(1) << 31, highest<uint32>()})});
        list.push_back({LogicalTypeId::UBIGINT, cells<uint64>({0, 1, 5, uint64(TWO_53), uint64(TWO_53) + 1, TWO_63 - 1,
                                                               TWO_63, highest<uint64>()})});
        list.push_back({LogicalTypeId::HASH, cells<uint64>({0, 5, highest<uint64>()})});
        list.push_back({LogicalTypeId::ADDRESS, cells<uint64>({0, 1, TWO_63})});
        list.push_back({LogicalTypeId::FLOAT,
                        cells<float>({nanF, -infF, lowest<float>(), -1.0F, -0.0F, 0.0F, 1e-45F, 0.1F, 0.5F, 1.0F, 5.0F,
                                      127.5F, 16777216.0F, 9007199254740992.0F, 9223372036854775808.0F,
                                      18446744073709551616.0F, highest<float>(), infF})});
        list.push_back({LogicalTypeId::DOUBLE, cells<double>({nan,
                                                              -inf,
                                                              -1e300,
                                                              -9223372036854775808.0,
                                                              -1.0,
                                                              -0.0,
                                                              0.0,
                                                              5e-324,
                                                              0.05,
                                                              0.1,
                                                              0.5,
                                                              1.0,
                                                              5.0,
                                                              16777217.0,
                                                              9007199254740992.0,
                                                              9007199254740994.0,
                                                              9223372036854775808.0,
                                                              18446744073709551616.0,
                                                              1e300,
                                                              inf})});
        list.push_back({LogicalType::createDecimal(4, 2),
                        cells<int16>({lowest<int16>(), -9999, -500, -1, 0, 5, 10, 50, 500, 9999, highest<int16>()})});
        list.push_back({LogicalType::createDecimal(4, 0), cells<int16>({-1, 0, 5, 255, 9999})});
        list.push_back({LogicalType::createDecimal(9, 3),
                        cells<int32>({lowest<int32>(), -5000, -1, 0, 1, 100, 500, 5000, 999999999, highest<int32>()})});
        list.push_back(
            {LogicalType::createDecimal(18, 6), cells<int64>({lowest<int64>(), -5000000, 0, 1, 100000, 500000, 5000000,
                                                              int64(999999999999999999), highest<int64>()})});
        list.push_back({LogicalType::createDecimal(18, 18),
                        cells<int64>({-1, 0, 1, 100000000000000000, 500000000000000000, 999999999999999999})});
        list.push_back(
            {LogicalTypeId::STRING, cells<std::string>({"", "A", "a", "a" + std::string(1, '\0') + "b",
                                                        "a" + std::string(1, '\0'), "ab", "abcdefghijk", "abcdefghijkl",
                                                        "abcdefghijkm", "abcdefghijklmnop", "b", "\x80", "\xff"})});
        list.push_back({LogicalType::createDate(), cells<int32>({lowest<int32>(), -1, 0, 5, 18000, highest<int32>()})});
        list.push_back({LogicalType::createTimestamp(), cells<int64>({lowest<int64>(), -1, 0, 5, TWO_53})});
        list.push_back({LogicalTypeId::STRUCT, {}});
        list.push_back({LogicalTypeId::UNKNOWN, {}});
        return list;
    }();
    return types;
}

std::string typeName(const LogicalType& type) {
    if (type.id() == LogicalTypeId::DECIMAL) {
        return "DECIMAL(" + std::to_string(type.decimalWidth()) + "," + std::to_string(type.decimalScale()) + ")";
    }
    return logicalTypeToString(type.id());
}

} // namespace orvane::comparison_test
