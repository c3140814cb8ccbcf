#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grammar.hpp"
#include "parser/token_value.hpp"
#include "parser_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

// The token stream of a text: the token name, and the text in parentheses for tokens that
// carry one.
std::vector<std::string> scan(ParserInputDirector& director, const std::string& text) {
    director.startInput("<string>", text);
    std::vector<std::string> tokens;
    for (;;) {
        TokenValue value;
        value.text = nullptr;
        const int code = director.nextToken(value);
        if (code == 0) {
            return tokens;
        }
        std::string token = tokenName(code);
        if (value.text != nullptr) {
            std::unique_ptr<char[]> owned(value.text);
            token += "(" + std::string(owned.get()) + ")";
        }
        tokens.push_back(token);
    }
}

std::vector<std::string> scan(const std::string& text) {
    ParseRun run;
    return scan(run.director, text);
}

} // namespace

TEST(ScannerTest, TokenCodesFollowTheDeclaredOrder) {
    EXPECT_EQ(TOKEN_SYMBOLIC_CONSTANT, 258);
    EXPECT_EQ(TOKEN_ERROR, 271);
    EXPECT_EQ(TOKEN_DASH, 300);
    EXPECT_EQ(TOKEN_EXISTS, 307);
    EXPECT_EQ(TOKEN_SQL_DIALECT, 328);
    EXPECT_STREQ(tokenName(0), "$end");
    EXPECT_STREQ(tokenName(TOKEN_PARAM_CLOSE), "PARAM_CLOSE");
}

TEST(ScannerTest, TokenStreams) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"p(a,1).", {"SYMBOLIC_CONSTANT(p)", "PARAM_OPEN", "SYMBOLIC_CONSTANT(a)", "COMMA", "NUMBER(1)", "PARAM_CLOSE", "DOT"}},
        {"12abc _x", {"NUMBER(12)", "SYMBOLIC_CONSTANT(abc)", "ANON_VAR", "SYMBOLIC_CONSTANT(x)"}},
        {"Abc a_B9 X_1", {"VARIABLE(Abc)", "SYMBOLIC_CONSTANT(a_B9)", "VARIABLE(X_1)"}},
        // Keywords come in exactly two forms; every other spelling is an identifier.
        {"Null Not Is NULL null not NOT is IS OR AND or and Or",
         {"VARIABLE(Null)", "VARIABLE(Not)", "VARIABLE(Is)", "NULLKW", "NULLKW", "NAF", "NAF", "IS_KW", "IS_KW", "OR",
          "AND", "SYMBOLIC_CONSTANT(or)", "SYMBOLIC_CONSTANT(and)", "VARIABLE(Or)"}},
        {". .. , | ; : @ \\E :- :~ + < > & - * / \\ ( ) [ ] { } ? _ = == <> != <= >=",
         {"DOT", "DDOT", "COMMA", "VEL", "SEMICOLON", "COLON", "AT", "EXISTS", "CONS", "WCONS", "PLUS", "LESS",
          "GREATER", "AMPERSAND", "DASH", "TIMES", "SLASH", "BACK_SLASH", "PARAM_OPEN", "PARAM_CLOSE", "SQUARE_OPEN",
          "SQUARE_CLOSE", "CURLY_OPEN", "CURLY_CLOSE", "QUERY_MARK", "ANON_VAR", "EQUAL", "EQUAL", "UNEQUAL",
          "UNEQUAL", "LESS_OR_EQ", "GREATER_OR_EQ"}},
        {"1..5 1. 2.5 1.2.3", {"NUMBER(1)", "DDOT", "NUMBER(5)", "NUMBER(1)", "DOT", "NUMBER(2.5)", "NUMBER(1.2)",
                               "DOT", "NUMBER(3)"}},
        {"#count{ #max #min #sum #avg #[ #ID", {"AGGR_COUNT(#count)", "CURLY_OPEN", "AGGR_MAX(#max)", "AGGR_MIN(#min)",
                                               "AGGR_SUM(#sum)", "AGGR_AVG(#avg)", "AGGR_MULTI", "ID(#ID)"}},
        // A directive name takes the rest of its line as value, leading blanks and period included.
        {"#limit 10.\np.", {"DIRECTIVE_NAME(#limit)", "DIRECTIVE_VALUE( 10.)", "SYMBOLIC_CONSTANT(p)", "DOT"}},
        {"#limit\n", {"DIRECTIVE_NAME(#limit)", "NEWLINE"}},
        {"# x", {"DIRECTIVE_NAME(#)", "DIRECTIVE_VALUE( x)"}},
        {"#countx y", {"DIRECTIVE_NAME(#countx)", "DIRECTIVE_VALUE( y)"}},
        {"#IDx", {"DIRECTIVE_NAME(#IDx)"}},
        {"#order_by X desc\r\nq", {"DIRECTIVE_NAME(#order_by)", "DIRECTIVE_VALUE( X desc\r)", "SYMBOLIC_CONSTANT(q)"}},
        // Strings keep their quotes, may span lines and have no escapes.
        {"'a\nb' \"c'd\" ''", {"STRING('a\nb')", "STRING(\"c'd\")", "STRING('')"}},
        {"p. % comment\n%\nq.", {"SYMBOLIC_CONSTANT(p)", "DOT", "SYMBOLIC_CONSTANT(q)", "DOT"}},
        {"%@sqlx", {"SQL_DIALECT", "SYMBOLIC_CONSTANT(x)"}},
        {"%@x", {"ERROR", "AT", "SYMBOLIC_CONSTANT(x)"}},
        // SQL keywords in any letter case; the Datalog keywords keep their exact forms.
        {"%@sql Copy COPY copy Select Selected not Not NOT null Null or and OR AND",
         {"SQL_DIALECT", "SQL_COPY", "SQL_COPY", "SQL_COPY", "SQL_SELECT", "VARIABLE(Selected)", "NAF", "SQL_NOT",
          "SQL_NOT", "NULLKW", "VARIABLE(Null)", "SYMBOLIC_CONSTANT(or)", "SYMBOLIC_CONSTANT(and)", "OR", "AND"}},
        {"%@sql from WHERE Group by As to Order limit LIKE in sum Min MAX avg Count asc DESC",
         {"SQL_DIALECT", "SQL_FROM", "SQL_WHERE", "SQL_GROUP", "SQL_BY", "SQL_AS", "SQL_TO", "SQL_ORDER", "SQL_LIMIT",
          "SQL_LIKE", "SQL_IN", "SQL_SUM(sum)", "SQL_MIN(Min)", "SQL_MAX(MAX)", "SQL_AVG(avg)", "SQL_COUNT(Count)",
          "SQL_ASC(asc)", "SQL_DESC(DESC)"}},
        // A directive leaves SQL mode for good.
        {"%@sql NOT #limit 5\nNOT", {"SQL_DIALECT", "SQL_NOT", "DIRECTIVE_NAME(#limit)", "DIRECTIVE_VALUE( 5)", "NAF"}},
        // Lexical errors give the ERROR token and scanning goes on after the character.
        {"$ ! != ~ ^ `", {"ERROR", "ERROR", "UNEQUAL", "ERROR", "ERROR", "ERROR"}},
        {"\"abc", {"ERROR", "SYMBOLIC_CONSTANT(abc)"}},
        {"a\rb\r\nc", {"SYMBOLIC_CONSTANT(a)", "ERROR", "SYMBOLIC_CONSTANT(b)", "SYMBOLIC_CONSTANT(c)"}},
        // A UTF-8 character outside a string is one error, a stray byte of 128 or above another.
        {std::string("x\x01\xc3\xa9", 4), {"SYMBOLIC_CONSTANT(x)", "ERROR", "ERROR"}},
        {"\xe2\x82\xac\xe9z", {"ERROR", "ERROR", "SYMBOLIC_CONSTANT(z)"}},
        {std::string("'a\0b' c", 7), {"ERROR", "SYMBOLIC_CONSTANT(c)"}},
        {std::string("a\0b", 3), {"SYMBOLIC_CONSTANT(a)", "ERROR", "SYMBOLIC_CONSTANT(b)"}},
        {"p %", {"SYMBOLIC_CONSTANT(p)", "ERROR"}},
        {"\t \n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scan(c.text), c.tokens) << c.text;
    }
}

TEST(ScannerTest, LongTokenIsScannedWhole) {
    // Far beyond the scanner's buffer, which has to grow several times under one token.
    for (uint64 length : {20000u, 8u << 20}) {
        const std::string body(length, 'x');
        const auto tokens = scan("'" + body + "' p %" + body + "\nq");
        ASSERT_EQ(tokens.size(), 3u) << length;
        EXPECT_EQ(tokens[0], "STRING('" + body + "')");
        EXPECT_EQ(tokens[1], "SYMBOLIC_CONSTANT(p)");
        EXPECT_EQ(tokens[2], "SYMBOLIC_CONSTANT(q)");
    }
}

TEST(ScannerTest, LexicalErrorsNameTheCharacterAndItsLine) {
    struct Case {
        std::string text;
        std::string location;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"p(\xc3\xa9).", "<string>: line 1 : ", "Lexical syntax error (\xc3\xa9)"},
        {"p(1).\nq(\xe2\x82\xac).", "<string>: line 2 : ", "Lexical syntax error (\xe2\x82\xac)"},
        {"p(\xe9).", "<string>: line 1 : ", "Lexical syntax error (byte 0xE9)"},
        {"p(\x01).", "<string>: line 1 : ", "Lexical syntax error (U+0001)"},
        {std::string("p(\0).", 6), "<string>: line 1 : ", "Lexical syntax error (U+0000)"},
        {std::string("p(1).\np(\"a\nb\0\").", 15), "<string>: line 3 : ", "Lexical syntax error (U+0000 in a string)"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        ParseRun run;
        EXPECT_EQ(run.parse(c.text), -1) << c.text;
        const auto lines = log.errorLines();
        ASSERT_GE(lines.size(), 2u) << c.text;
        EXPECT_EQ(lines[0], c.location) << c.text;
        EXPECT_EQ(lines[1], c.message) << c.text;
    }
}

TEST(ScannerTest, PositionsCountLineEndsAndColumns) {
    struct Case {
        std::string text;
        int64 line;
        int64 tokenColumn;
    };
    // The position after the last token: its line, and the column where it started.
    const std::vector<Case> cases = {
        {"p(X).", 1, 4},
        {"p.\n\tq", 2, 1},
        {"p.\r\n  q", 2, 2},
        {"p.\n%\n% note\nq", 4, 0},
        // Line feeds inside a string count, and the column continues after the last one.
        {"'a\nbc\nd' q", 3, 3},
    };
    for (const auto& c : cases) {
        ParseRun run;
        scan(run.director, c.text);
        EXPECT_EQ(run.director.position().line, c.line) << c.text;
        EXPECT_EQ(run.director.position().tokenColumn, c.tokenColumn) << c.text;
    }
}

TEST(ScannerTest, LexicalErrorIsReportedOnce) {
    LogCapture log;
    ParseRun run;
    EXPECT_EQ(run.parse("p($). q(~)."), -1);
    EXPECT_EQ(run.director.getErrorCount(), 1);
    const auto lines = log.errorLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<string>: line 1 : ");
    EXPECT_EQ(lines[1], "Lexical syntax error ($)");
    EXPECT_EQ(lines.size(), 4u);
}
