#include "parquet/parquet_statistics.hpp"
#include "parquet/thrift_enum.hpp"

#include <cmath>
#include <cstring>
#include <optional>

#include "core/exception.hpp"
#include "core/orva_string.hpp"
#include "core/value.hpp"
#include "parquet/parquet_reader.hpp"
#include "planner/filters/numeric_statistics.hpp"
#include "planner/filters/string_statistics.hpp"
#include "planner/filters/validity_statistics.hpp"

namespace orvane {

namespace {

using format::ConvertedType;

// Whether the deprecated fields may be used: their writers ordered every column as signed.
bool signedOrder(const format::SchemaElement& schema, const LogicalType& type) {
    return !isUnsigned(type) && type.id() != LogicalTypeId::STRING;
}

// The bound to use: the current field, else the deprecated one where its order holds.
const std::string* chooseBound(const format::SchemaElement& schema, const LogicalType& type, bool isSet,
                               const std::string& current, bool deprecatedSet, const std::string& deprecated) {
    if (isSet) {
        return &current;
    }
    if (deprecatedSet && signedOrder(schema, type)) {
        return &deprecated;
    }
    return nullptr;
}

template <class FILE_TYPE, class STORAGE>
std::optional<Value> decodeAs(const std::string& bytes, PhysicalType storage, int64 multiplier) {
    if (bytes.size() < sizeof(FILE_TYPE)) {
        return std::nullopt;
    }
    FILE_TYPE fileValue;
    std::memcpy(&fileValue, bytes.data(), sizeof(FILE_TYPE));
    if constexpr (std::is_floating_point_v<FILE_TYPE>) {
        if (std::isnan(fileValue)) {
            return std::nullopt;
        }
    }
    STORAGE stored = static_cast<STORAGE>(fileValue);
    if (multiplier != 1) {
        int64 scaled;
        if (__builtin_mul_overflow(static_cast<int64>(fileValue), multiplier, &scaled)) {
            return std::nullopt;
        }
        stored = static_cast<STORAGE>(scaled);
    }
    return Value::cast(storage, reinterpret_cast<const_data_ptr_t>(&stored));
}

// The value of a bound in the column's storage type, or nothing when it cannot be trusted.
std::optional<Value> decodeBound(const format::SchemaElement& schema, const LogicalType& type,
                                 const std::string& bytes) {
    const PhysicalType storage = type.getPhysicalType();
    const bool millis = schema.__isset.converted_type && rawEnum(schema.converted_type) == ConvertedType::TIMESTAMP_MILLIS;
    switch (rawEnum(schema.type)) {
    case format::Type::BOOLEAN: return decodeAs<uint8, uint8>(bytes, storage, 1);
    case format::Type::INT32:
        switch (storage) {
        case PhysicalType::UTINYINT: return decodeAs<uint32, uint8>(bytes, storage, 1);
        case PhysicalType::USMALLINT: return decodeAs<uint32, uint16>(bytes, storage, 1);
        case PhysicalType::UINTEGER: return decodeAs<uint32, uint32>(bytes, storage, 1);
        case PhysicalType::INTEGER: return decodeAs<int32, int32>(bytes, storage, 1);
        default: return std::nullopt;
        }
    case format::Type::INT64:
        switch (storage) {
        case PhysicalType::UBIGINT: return decodeAs<uint64, uint64>(bytes, storage, 1);
        case PhysicalType::BIGINT: return decodeAs<int64, int64>(bytes, storage, millis ? 1000 : 1);
        default: return std::nullopt;
        }
    case format::Type::FLOAT: return decodeAs<float, float>(bytes, storage, 1);
    case format::Type::DOUBLE: return decodeAs<double, double>(bytes, storage, 1);
    default: return std::nullopt;
    }
}

std::unique_ptr<BaseStatistics> numericStatistics(const format::SchemaElement& schema, const LogicalType& type,
                                                  const format::Statistics& stats) {
    const std::string* minimum =
        chooseBound(schema, type, stats.__isset.min_value, stats.min_value, stats.__isset.min, stats.min);
    const std::string* maximum =
        chooseBound(schema, type, stats.__isset.max_value, stats.max_value, stats.__isset.max, stats.max);
    const PhysicalType storage = type.getPhysicalType();
    std::optional<Value> low = minimum ? decodeBound(schema, type, *minimum) : Value::minimumValue(storage);
    std::optional<Value> high = maximum ? decodeBound(schema, type, *maximum) : Value::maximumValue(storage);
    if (!low || !high) {
        return nullptr;
    }
    return std::make_unique<NumericStatistics>(type, *low, *high);
}

std::unique_ptr<BaseStatistics> stringStatistics(const LogicalType& type, const format::Statistics& stats) {
    // Both bounds in byte order are needed; the deprecated ones were ordered as signed bytes.
    if (!stats.__isset.min_value || !stats.__isset.max_value) {
        return nullptr;
    }
    auto result = std::make_unique<StringStatistics>(type);
    try {
        result->update(OrvaString(stats.min_value));
        result->update(OrvaString(stats.max_value));
    } catch (const OrvaneException&) {
        // Bounds that are not text say nothing usable about the column.
        return nullptr;
    }
    result->hasUnicode = true;
    return result;
}

bool orderKnown(const format::SchemaElement& schema) {
    return rawEnum(schema.type) != format::Type::INT96 && rawEnum(schema.type) != format::Type::FIXED_LEN_BYTE_ARRAY;
}

} // namespace

std::unique_ptr<BaseStatistics> parquetTransformColumnStatistics(const format::SchemaElement& schema,
                                                                 const LogicalType& type,
                                                                 const format::ColumnChunk& chunk) {
    if (!chunk.__isset.meta_data || !chunk.meta_data.__isset.statistics || !orderKnown(schema)) {
        return nullptr;
    }
    const format::Statistics& stats = chunk.meta_data.statistics;
    std::unique_ptr<BaseStatistics> result;
    if (type.getPhysicalType() == PhysicalType::STRING) {
        result = stringStatistics(type, stats);
    } else if (isNumericStorage(type.getPhysicalType())) {
        result = numericStatistics(schema, type, stats);
    }
    if (result == nullptr) {
        return nullptr;
    }
    const bool floating =
        rawEnum(schema.type) == format::Type::FLOAT || rawEnum(schema.type) == format::Type::DOUBLE;
    bool hasNull = true;
    bool hasNoNull = true;
    if (!floating && stats.__isset.null_count && stats.null_count >= 0) {
        hasNull = stats.null_count != 0;
        hasNoNull = stats.null_count < chunk.meta_data.num_values;
    }
    result->validityStats = std::make_unique<ValidityStatistics>(hasNull, hasNoNull);
    return result;
}

std::unique_ptr<BaseStatistics> ParquetReader::readStatistics(ParquetReader& reader, uint64 fileColumn) {
    auto root = reader.createReader();
    if (fileColumn >= root->child_readers.size()) {
        return nullptr;
    }
    const ColumnReader& column = *root->child_readers[fileColumn];
    std::unique_ptr<BaseStatistics> result;
    for (const auto& group : reader.getFileMetadata().row_groups) {
        auto statistics = parquetTransformColumnStatistics(column.schema, column.type, group.columns[column.fileIdx]);
        if (statistics == nullptr) {
            return nullptr;
        }
        if (result == nullptr) {
            result = std::move(statistics);
        } else {
            result->merge(*statistics);
        }
    }
    return result;
}

} // namespace orvane
