#include "parquet/column_reader.hpp"
#include "parquet/thrift_enum.hpp"
#include "parquet/column_reader_templates.hpp"
#include "parquet/parquet_reader.hpp"
#include "parquet/string_column_reader.hpp"

namespace orvane {

namespace {

constexpr int64 JULIAN_DAY_OF_EPOCH = 2440588;
constexpr int64 MICROS_PER_DAY = 86400000000;

// INT96: nanoseconds within the day (bytes 0-7) and the Julian day (bytes 8-11).
struct Int96 {
    uint32 value[3];
};

int32 parquetIntToDate(const int32& days) { return days; }

int64 parquetTimestampMicrosToTimestamp(const int64& micros) { return micros; }

int64 parquetTimestampMsToTimestamp(const int64& millis) {
    int64 micros;
    if (__builtin_mul_overflow(millis, int64(1000), &micros)) {
        parquetCorrupt(parquet_messages::VALUE_OUT_OF_RANGE);
    }
    return micros;
}

int64 impalaTimestampToTimestamp(const Int96& raw) {
    int64 nanos;
    std::memcpy(&nanos, raw.value, sizeof(nanos));
    const int64 day = static_cast<int64>(raw.value[2]) - JULIAN_DAY_OF_EPOCH;
    int64 micros;
    // Division truncates toward zero: the sub-microsecond part is dropped.
    if (__builtin_mul_overflow(day, MICROS_PER_DAY, &micros) || __builtin_add_overflow(micros, nanos / 1000, &micros)) {
        parquetCorrupt(parquet_messages::VALUE_OUT_OF_RANGE);
    }
    return micros;
}

class BooleanColumnReader : public TemplatedColumnReader<uint8, BooleanValueConversion> {
public:
    using TemplatedColumnReader::TemplatedColumnReader;

protected:
    // Ids here are the values of an RLE-encoded boolean page; a dictionary of booleans is refused.
    void offsets(const uint32* ids, const uint8* define, uint64 numValues, FilterMask& filter, uint64 resultOffset,
                 Vector& result) override {
        auto* data = reinterpret_cast<uint8*>(result.getData());
        uint64 next = 0;
        for (uint64 row = resultOffset; row < resultOffset + numValues; row++) {
            if (rowIsNull(define, row)) {
                result.setInvalid(row);
                data[row] = BooleanValueConversion::null();
                continue;
            }
            if (filter.test(row)) {
                if (!rleBooleanPage()) {
                    parquetUnsupported(parquet_messages::DICTIONARY_BOOLEANS);
                }
                data[row] = ids[next] != 0;
            }
            next++;
        }
    }
};

template <class VALUE, class FILE_TYPE>
using PlainReader = TemplatedColumnReader<VALUE, PlainValueConversion<VALUE, FILE_TYPE>>;

template <class VALUE, class FILE_TYPE, VALUE (*CONVERT)(const FILE_TYPE&)>
using CallbackColumnReader = TemplatedColumnReader<VALUE, CallbackValueConversion<VALUE, FILE_TYPE, CONVERT>>;

template <class VALUE>
class DecimalColumnReader : public TemplatedColumnReader<VALUE, DecimalValueConversion<VALUE>> {
public:
    DecimalColumnReader(ParquetReader& reader, const LogicalType& type, const format::SchemaElement& schema,
                        uint64 fileIdx, uint64 maxDefine, uint64 maxRepeat)
        : TemplatedColumnReader<VALUE, DecimalValueConversion<VALUE>>(reader, type, schema, fileIdx, maxDefine,
                                                                      maxRepeat) {
        if (rawEnum(schema.type) == format::Type::FIXED_LEN_BYTE_ARRAY) {
            this->conversion.fixedWidth = static_cast<uint64>(schema.type_length);
        } else {
            this->conversion.physicalWidth = rawEnum(schema.type) == format::Type::INT64 ? 8 : 4;
        }
    }
};

template <class READER>
std::unique_ptr<ColumnReader> make(ParquetReader& reader, const LogicalType& type, const format::SchemaElement& schema,
                                   uint64 fileIdx, uint64 maxDefine, uint64 maxRepeat) {
    return std::make_unique<READER>(reader, type, schema, fileIdx, maxDefine, maxRepeat);
}

} // namespace

std::unique_ptr<ColumnReader> ColumnReader::createReader(ParquetReader& reader, const LogicalType& type,
                                                         const format::SchemaElement& schema, uint64 fileIdx,
                                                         uint64 maxDefine, uint64 maxRepeat) {
    auto args = [&]<class READER>() { return make<READER>(reader, type, schema, fileIdx, maxDefine, maxRepeat); };
    switch (type.id()) {
    case LogicalTypeId::BOOLEAN: return args.template operator()<BooleanColumnReader>();
    case LogicalTypeId::INTEGER: return args.template operator()<PlainReader<int32, int32>>();
    case LogicalTypeId::BIGINT: return args.template operator()<PlainReader<int64, int64>>();
    case LogicalTypeId::UTINYINT: return args.template operator()<PlainReader<uint8, uint32>>();
    case LogicalTypeId::USMALLINT: return args.template operator()<PlainReader<uint16, uint32>>();
    case LogicalTypeId::UINTEGER: return args.template operator()<PlainReader<uint32, uint32>>();
    case LogicalTypeId::UBIGINT: return args.template operator()<PlainReader<uint64, uint64>>();
    case LogicalTypeId::FLOAT: return args.template operator()<PlainReader<float, float>>();
    case LogicalTypeId::DOUBLE: return args.template operator()<PlainReader<double, double>>();
    case LogicalTypeId::DECIMAL:
        switch (type.getPhysicalType()) {
        case PhysicalType::SMALLINT: return args.template operator()<DecimalColumnReader<int16>>();
        case PhysicalType::INTEGER: return args.template operator()<DecimalColumnReader<int32>>();
        case PhysicalType::BIGINT: return args.template operator()<DecimalColumnReader<int64>>();
        default: break;
        }
        break;
    case LogicalTypeId::STRING: return createStringColumnReader(reader, type, schema, fileIdx, maxDefine, maxRepeat);
    case LogicalTypeId::DATE:
        return args.template operator()<CallbackColumnReader<int32, int32, parquetIntToDate>>();
    case LogicalTypeId::TIMESTAMP:
        if (rawEnum(schema.type) == format::Type::INT96) {
            return args.template operator()<CallbackColumnReader<int64, Int96, impalaTimestampToTimestamp>>();
        }
        if (schema.__isset.converted_type && rawEnum(schema.converted_type) == format::ConvertedType::TIMESTAMP_MILLIS) {
            return args.template operator()<CallbackColumnReader<int64, int64, parquetTimestampMsToTimestamp>>();
        }
        return args.template operator()<CallbackColumnReader<int64, int64, parquetTimestampMicrosToTimestamp>>();
    default: break;
    }
    reader.raiseFileError(parquet_messages::NO_PHYSICAL_TYPE);
}

} // namespace orvane
