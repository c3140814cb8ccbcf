#include "parquet/string_column_reader.hpp"
#include "parquet/thrift_enum.hpp"

#include "core/string_vector.hpp"
#include "core/utf8_proc.hpp"
#include "core/vector_data_mngr.hpp"
#include "parquet/column_reader_templates.hpp"

namespace orvane {

namespace {

// Keeps a page alive while a STRING vector holds strings that point into it.
class ParquetStringVectorBuffer : public VectorDataMngr {
public:
    explicit ParquetStringVectorBuffer(std::shared_ptr<ByteBuffer> page)
        : VectorDataMngr(VectorDataMngrType::STRING_BUFFER), page(std::move(page)) {}

private:
    std::shared_ptr<ByteBuffer> page;
};

struct StringValueConversion {
    static constexpr bool BULK = false;

    uint64 valueLength(ByteBuffer& block) {
        const uint64 length = fixedWidth != 0 ? fixedWidth : block.read<uint32>();
        block.available(length);
        return length;
    }
    OrvaString plainRead(ByteBuffer& block) {
        const uint64 length = valueLength(block);
        const char* bytes = reinterpret_cast<const char*>(block.ptr);
        OrvaString value(bytes, verifyParquetString(bytes, length));
        block.inc(length);
        return value;
    }
    void plainSkip(ByteBuffer& block) { block.inc(valueLength(block)); }
    static OrvaString null() { return OrvaString(); }
    void newPage() {}

    uint64 fixedWidth = 0;
};

class StringColumnReader : public TemplatedColumnReader<OrvaString, StringValueConversion> {
public:
    StringColumnReader(ParquetReader& reader, const LogicalType& type, const format::SchemaElement& schema,
                       uint64 fileIdx, uint64 maxDefine, uint64 maxRepeat)
        : TemplatedColumnReader(reader, type, schema, fileIdx, maxDefine, maxRepeat) {
        if (rawEnum(schema.type) == format::Type::FIXED_LEN_BYTE_ARRAY) {
            conversion.fixedWidth = static_cast<uint64>(schema.type_length);
        }
    }

protected:
    void dictReference(Vector& result) override {
        if (dictionary_buffer != nullptr) {
            StringVector::addBuffer(result, std::make_shared<ParquetStringVectorBuffer>(dictionary_buffer));
        }
    }
    void plainReference(std::shared_ptr<ByteBuffer> block, Vector& result) override {
        StringVector::addBuffer(result, std::make_shared<ParquetStringVectorBuffer>(std::move(block)));
    }
};

} // namespace

uint32 verifyParquetString(const char* bytes, uint64 length) {
    if (length > UINT32_MAX) {
        parquetCorrupt(parquet_messages::BAD_PAGE_SIZE);
    }
    uint64 start = 0;
    while (start < length) {
        UnicodeInvalidReason reason{};
        idx_t position = 0;
        if (Utf8Proc::Analyze(bytes + start, length - start, &reason, &position) != UnicodeType::INVALID) {
            break;
        }
        if (reason != UnicodeInvalidReason::NULL_BYTE) {
            parquetInvalid(parquet_messages::NOT_UTF8);
        }
        start += position + 1;
    }
    return static_cast<uint32>(length);
}

std::unique_ptr<ColumnReader> createStringColumnReader(ParquetReader& reader, const LogicalType& type,
                                                       const format::SchemaElement& schema, uint64 fileIdx,
                                                       uint64 maxDefine, uint64 maxRepeat) {
    return std::make_unique<StringColumnReader>(reader, type, schema, fileIdx, maxDefine, maxRepeat);
}

} // namespace orvane
