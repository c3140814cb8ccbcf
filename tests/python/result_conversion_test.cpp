#include <cstdint>
#include <limits>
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

} // namespace
} // namespace orvane::python
