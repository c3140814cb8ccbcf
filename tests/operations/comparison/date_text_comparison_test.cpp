#include <gtest/gtest.h>

#include <algorithm>

#include "comparison_vectors.hpp"
#include "core/date.hpp"
#include "core/exception.hpp"
#include "operations/comparison/comparison_messages.hpp"
#include "split_check.hpp"

namespace orvane::comparison_test {

namespace {

Value day(int32 year, int32 month, int32 dayOfMonth) {
    int32 result = 0;
    EXPECT_TRUE(Date::tryFromDate(year, month, dayOfMonth, result));
    return Value(result);
}

const LogicalType TEXT = LogicalTypeId::STRING;
const LogicalType DATE = LogicalType::createDate();

// The parsing error a comparison raised, or "" when it raised none.
std::string parsingError(Binop op, Vector& left, Vector& right, const SelectionVector* sel, uint64 count) {
    SelectionVector trueSel(std::max<uint64>(count, 1));
    try {
        runSelect(op, left, right, sel, count, &trueSel);
    } catch (const ParsingException& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(DateTextComparison, ComparesTheDayATextNamesInTheDirectionWritten) {
    struct Case {
        const char* text;
        Value date;
        Binop op;
        bool textLeft; // text OP date, else date OP text
        bool expected;
    };
    const std::vector<Case> cases{
        {"2024-03-07", day(2024, 3, 7), Binop::EQUAL, true, true},
        {"2024-03-07", day(2024, 3, 7), Binop::LESS_OR_EQUAL, false, true},
        {"2024-03-07", day(2024, 3, 6), Binop::LESS_OR_EQUAL, true, false},
        {"2024-03-07", day(2024, 3, 6), Binop::LESS_OR_EQUAL, false, true},
        {"2020-01-01", day(2020, 1, 2), Binop::GREATER, false, true},
        {"2020-01-01", day(2020, 1, 2), Binop::GREATER, true, false},
        {"2020-01-01", day(2020, 1, 2), Binop::LESS, true, true},
        {"2020-01-01", day(2020, 1, 2), Binop::UNEQUAL, false, true},
        {"2020-01-02", day(2020, 1, 2), Binop::GREATER_OR_EQUAL, true, true},
        {" 2024-3-7 ", day(2024, 3, 7), Binop::EQUAL, true, true},
        {"2024/03/07", day(2024, 3, 7), Binop::EQUAL, false, true},
        {"\t   2024-03-07", day(2024, 3, 7), Binop::EQUAL, true, true},
        {"1969-12-31", Value(int32(-1)), Binop::EQUAL, true, true},
    };
    for (const Case& c : cases) {
        for (Shape textShape : {Shape::FLAT, Shape::CONSTANT, Shape::DICTIONARY}) {
            for (Shape dateShape : {Shape::FLAT, Shape::CONSTANT}) {
                Vector text = makeVector(TEXT, {Value(c.text), Value(c.text)}, textShape);
                Vector date = makeVector(DATE, {c.date, c.date}, dateShape);
                Vector& left = c.textLeft ? text : date;
                Vector& right = c.textLeft ? date : text;
                EXPECT_EQ(checkSplit(c.op, left, right, nullptr, 2, [&](uint64) { return c.expected; }), "")
                    << c.text << " " << getBinopStr(c.op) << (c.textLeft ? " text left " : " date left ")
                    << shapeName(textShape) << "/" << shapeName(dateShape);
            }
        }
    }
}

TEST(DateTextComparison, ATextThatIsNoDateRaisesTheParsingError) {
    const std::vector<std::string> texts{"2024-03-07x", "2024-03/07", "+2024-03-07", "20240307",
                                         "2024-03",     "",           "2023-02-29",  "2024-03-07 10:00:00"};
    for (const std::string& badText : texts) {
        Vector text = makeVector(TEXT, {Value(badText)}, Shape::FLAT);
        Vector date = makeVector(DATE, {day(2024, 3, 7)}, Shape::FLAT);
        for (Binop op : comparisonOps()) {
            EXPECT_EQ(parsingError(op, text, date, nullptr, 1), DATE_TEXT_ERROR + badText) << badText;
            EXPECT_EQ(parsingError(op, date, text, nullptr, 1), DATE_TEXT_ERROR + badText) << badText;
        }
    }
    // The message ends at the first NUL byte of the text.
    Vector text = makeVector(TEXT, {Value(std::string("2024-03-07\0tail", 15))}, Shape::FLAT);
    Vector date = makeVector(DATE, {day(2024, 3, 7)}, Shape::FLAT);
    EXPECT_EQ(parsingError(Binop::EQUAL, text, date, nullptr, 1), std::string(DATE_TEXT_ERROR) + "2024-03-07");
}

TEST(DateTextComparison, NullRowsAreNotParsed) {
    // Row 0 is NULL on the text side, row 1 on the date side, row 2 is valid on both.
    Vector text = makeVector(TEXT, {Value::null(), Value("not a date"), Value("2000-02-29")}, Shape::FLAT);
    text.setValue(0, Value("no date either"));
    text.setInvalid(0);
    Vector date = makeVector(DATE, {day(2000, 2, 29), Value::null(), day(2000, 2, 29)}, Shape::DICTIONARY);
    EXPECT_EQ(checkSplit(
                  Binop::EQUAL, text, date, nullptr, 3, [](uint64 row) { return row == 2; }, true),
              "");
    EXPECT_EQ(checkSplit(
                  Binop::UNEQUAL, date, text, nullptr, 3, [](uint64) { return false; }, true),
              "");

    // A CONSTANT text that is no date meets only NULL dates: nothing is parsed.
    Vector constantText = makeVector(TEXT, {Value("never")}, Shape::CONSTANT);
    Vector nullDates = makeVector(DATE, {Value::null(), Value::null()}, Shape::FLAT);
    EXPECT_EQ(parsingError(Binop::LESS, constantText, nullDates, nullptr, 2), "");
    Vector nullText = makeVector(TEXT, {Value::null()}, Shape::CONSTANT);
    Vector constantDate = makeVector(DATE, {day(2000, 1, 1)}, Shape::CONSTANT);
    EXPECT_EQ(parsingError(Binop::LESS, nullText, constantDate, nullptr, 2), "");
    // With one valid date row, the text is read and refused.
    Vector oneDate = makeVector(DATE, {Value::null(), day(2000, 1, 1)}, Shape::FLAT);
    EXPECT_EQ(parsingError(Binop::LESS, constantText, oneDate, nullptr, 2), std::string(DATE_TEXT_ERROR) + "never");
    // Two CONSTANTs are decided once, before the row count is looked at.
    EXPECT_EQ(parsingError(Binop::LESS, constantText, constantDate, nullptr, 0),
              std::string(DATE_TEXT_ERROR) + "never");
}

TEST(DateTextComparison, LongColumnsAndSelections) {
    constexpr uint64 COUNT = 2000;
    std::vector<Value> texts;
    std::vector<Value> dates;
    for (uint64 row = 0; row < COUNT; row++) {
        // Texts of 10 bytes (inline) and of 13 (read through the pointer).
        texts.push_back(Value(std::string(row % 2 == 0 ? "" : "   ") + "2001-01-01"));
        dates.push_back(Value(int32(11323 + int32(row % 3) - 1)));
    }
    Vector text = makeVector(TEXT, texts, Shape::FLAT);
    Vector date = makeVector(DATE, dates, Shape::DICTIONARY);
    std::vector<sel_t> rows;
    for (uint64 row = COUNT; row-- > 0;) {
        rows.push_back(static_cast<sel_t>(row));
    }
    // 2001-01-01 is day 11323.
    EXPECT_EQ(checkSplit(Binop::GREATER, text, date, &rows, COUNT, [](uint64 row) { return row % 3 == 0; }), "");
    EXPECT_EQ(checkSplit(Binop::GREATER, date, text, &rows, COUNT, [](uint64 row) { return row % 3 == 2; }), "");
}

} // namespace orvane::comparison_test
