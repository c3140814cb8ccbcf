#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include "core/data_chunk.hpp"
#include "core/exception.hpp"
#include "core/value.hpp"
#include "python/numpy_result_conversion.hpp"
#include "python/python_messages.hpp"
#include "python/tuple_conversion.hpp"

namespace orvane::python {
namespace {

namespace py = pybind11;

// Column types that no program or DataFrame produces today (DATE, DECIMAL, HASH) reach the
// conversions here, in an interpreter embedded for the whole binary.
class EmbeddedInterpreter : public ::testing::Environment {
public:
    void SetUp() override { py::initialize_interpreter(); }
};
const auto* const INTERPRETER = ::testing::AddGlobalTestEnvironment(new EmbeddedInterpreter);

// One column of the given type; a NULL row keeps `hidden` in its storage, which must never be read.
DataChunk oneColumn(const LogicalType& type, const std::vector<Value>& values, const Value& hidden) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>{type});
    for (uint64 row = 0; row < values.size(); row++) {
        chunk.setValue(0, row, values[row].isNull() ? hidden : values[row]);
        if (values[row].isNull()) {
            chunk.columns[0].validity().setInvalid(row);
        }
    }
    chunk.count = values.size();
    return chunk;
}

py::object convertColumn(DataChunk& chunk) {
    NumpyResultConversion conversion(chunk.getTypes(), STANDARD_VECTOR_SIZE);
    conversion.append(chunk);
    return conversion.finishColumn(0);
}

std::vector<std::string> texts(const py::object& column) {
    std::vector<std::string> result;
    for (py::handle item : column) {
        result.push_back(py::str(item));
    }
    return result;
}

std::string tuplesText(DataChunk& chunk) {
    py::list list;
    appendChunkTuples(1, list, chunk, chunk.getTypes());
    return py::str(list);
}

TEST(ResultConversion, DatesBecomeMidnightsAndNullsNaTWithoutReadingTheirStorage) {
    DataChunk chunk = oneColumn(LogicalType::createDate(), {Value(int32(18262)), Value::null(), Value(int32(-1))},
                                Value(std::numeric_limits<int32>::max()));
    py::object column = convertColumn(chunk);
    EXPECT_EQ(std::string(py::str(column.attr("dtype"))), "datetime64[ns]");
    EXPECT_EQ(texts(column),
              (std::vector<std::string>{"2020-01-01T00:00:00.000000000", "NaT", "1969-12-31T00:00:00.000000000"}));
    EXPECT_EQ(tuplesText(chunk), "[('18262',), (None,), ('-1',)]");
}

TEST(ResultConversion, DatesAndTimestampsBeyondNanosecondRangeRaise) {
    struct Case {
        LogicalType type;
        Value value;
    };
    const std::vector<Case> cases = {
        {LogicalType::createDate(), Value(int32(200000))},   // year 2517
        {LogicalType::createDate(), Value(int32(-110000))},  // year 1668
        {LogicalType::createTimestamp(), Value(std::numeric_limits<int64>::max() / 100)},
        {LogicalType::createTimestamp(), Value(std::numeric_limits<int64>::min() / 100)},
    };
    for (const Case& c : cases) {
        DataChunk chunk = oneColumn(c.type, {c.value}, Value::null());
        try {
            convertColumn(chunk);
            ADD_FAILURE() << c.type.toString() << " " << c.value.toString();
        } catch (const GenericException& error) {
            EXPECT_NE(std::string(error.what()).find("out of range"), std::string::npos) << error.what();
        }
    }
}

TEST(ResultConversion, DecimalsDivideByTheirScaleForEveryStorage) {
    struct Case {
        int32 width;
        Value stored;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {4, Value(int16(-12345)), "-123.45"},
        {9, Value(int32(12345)), "123.45"},
        {18, Value(int64(1234567890123)), "12345678901.23"},
    };
    for (const Case& c : cases) {
        DataChunk chunk = oneColumn(LogicalType::createDecimal(c.width, 2), {c.stored, Value::null()}, Value::null());
        py::object column = convertColumn(chunk);
        EXPECT_EQ(std::string(py::str(column.attr("dtype"))), "Float64");
        EXPECT_EQ(texts(column), (std::vector<std::string>{c.expected, "<NA>"}));
        EXPECT_EQ(tuplesText(chunk), "[(" + c.expected + ",), (None,)]");
    }
}

TEST(ResultConversion, TypesWithoutNumpyFormAreRefusedButTupleAsText) {
    DataChunk chunk = oneColumn(LogicalType(LogicalTypeId::HASH), {Value(std::numeric_limits<uint64>::max())},
                                Value::null());
    try {
        convertColumn(chunk);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), python_messages::noNumpyForm(LogicalType(LogicalTypeId::HASH).toString()));
    }
    EXPECT_EQ(tuplesText(chunk), "[('18446744073709551615',)]");
}

TEST(ResultConversion, BooleansAreNormalisedInBothForms) {
    DataChunk chunk = oneColumn(LogicalType(LogicalTypeId::BOOLEAN), {Value(uint8(1)), Value(uint8(0)), Value(uint8(7))},
                                Value::null());
    EXPECT_EQ(texts(convertColumn(chunk)), (std::vector<std::string>{"True", "False", "True"}));
    EXPECT_EQ(tuplesText(chunk), "[(True,), (False,), (True,)]");
}

// Chunks of (BIGINT, BIGINT, STRING) rows numbered from `first`; row 5 of chunk 1 is NULL in
// the second column.
std::vector<std::unique_ptr<DataChunk>> numberedChunks(uint64 chunks, bool withText, bool withNull) {
    std::vector<std::unique_ptr<DataChunk>> result;
    std::vector<LogicalType> types = {LogicalType(LogicalTypeId::BIGINT), LogicalType(LogicalTypeId::BIGINT)};
    if (withText) {
        types.push_back(LogicalType(LogicalTypeId::STRING));
    }
    for (uint64 k = 0; k < chunks; k++) {
        auto chunk = std::make_unique<DataChunk>();
        chunk->initialize(types);
        const uint64 rows = k % 3 == 2 ? 100 : STANDARD_VECTOR_SIZE;
        for (uint64 row = 0; row < rows; row++) {
            const int64 number = int64(k * STANDARD_VECTOR_SIZE + row);
            chunk->setValue(0, row, Value(number));
            chunk->setValue(1, row, withNull && k == 1 && row == 5 ? Value::null() : Value(-number));
            if (withText) {
                chunk->setValue(2, row, Value("text number " + std::to_string(number)));
            }
        }
        chunk->count = rows;
        result.push_back(std::move(chunk));
    }
    return result;
}

// Whether every finished column of the two conversions holds the same values, NULLs and dtype.
bool sameColumns(NumpyResultConversion& left, NumpyResultConversion& right, uint64 columns) {
    const py::object series = py::module_::import("pandas").attr("Series");
    for (uint64 c = 0; c < columns; c++) {
        if (!series(left.finishColumn(c)).attr("equals")(series(right.finishColumn(c))).cast<bool>()) {
            return false;
        }
    }
    return true;
}

// Columns of one integer type share one 2-D block that the frame takes as it is, unless a NULL
// or a growth past the first capacity intervenes; the parallel copy writes what the chunk by
// chunk one does, text and NULLs included.
TEST(ResultConversion, BlockAndParallelCopiesMatchTheChunkByChunkCopy) {
    struct Case {
        const char* name;
        bool withText;
        bool withNull;
        uint64 capacity;
        bool block;
    };
    const std::vector<Case> cases = {
        {"integers", false, false, 200 * STANDARD_VECTOR_SIZE, true},
        {"integers with a NULL", false, true, 200 * STANDARD_VECTOR_SIZE, false},
        {"integers outgrowing the capacity", false, false, STANDARD_VECTOR_SIZE, false},
        {"with text", true, true, 200 * STANDARD_VECTOR_SIZE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chunks = numberedChunks(200, c.withText, c.withNull);
        std::vector<DataChunk*> pointers;
        for (auto& chunk : chunks) {
            pointers.push_back(chunk.get());
        }
        const std::vector<LogicalType> types = chunks[0]->getTypes();
        NumpyResultConversion sequential(types, c.capacity);
        for (DataChunk* chunk : pointers) {
            sequential.append(*chunk);
        }
        NumpyResultConversion parallel(types, c.capacity);
        parallel.appendChunks(pointers, 4);
        py::object block = parallel.finishBlock();
        EXPECT_EQ(!block.is_none(), c.block);
        if (!block.is_none()) {
            uint64 rows = 0;
            for (DataChunk* chunk : pointers) {
                rows += chunk->count;
            }
            EXPECT_EQ(py::str(block.attr("shape")).cast<std::string>(), "(" + std::to_string(rows) + ", 2)");
        }
        EXPECT_TRUE(sameColumns(parallel, sequential, types.size()));
    }
}

} // namespace
} // namespace orvane::python
