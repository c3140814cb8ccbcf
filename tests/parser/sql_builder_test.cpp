#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/exception.hpp"
#include "parser/parser_messages.hpp"
#include "parser_test_support.hpp"
#include "sql/tree/sql_statement.hpp"

using namespace orvane;
using namespace orvane::testing;
namespace msg = orvane::parser_messages;

namespace {

// Parses one query; the run keeps the builder that holds the statement.
struct SqlRun : ParseRun {
    explicit SqlRun(const std::string& query) {
        result = parse("%@sql " + query);
        EXPECT_EQ(result, 0) << query;
        EXPECT_TRUE(builder().isSQL()) << query;
        EXPECT_FALSE(failed()) << query << ": " << error();
    }
    sql::SQLStatement& statement() { return builder().getSqlStatement(); }
    int result = 0;
};

std::string sqlRefusal(const std::string& query) {
    ParseRun run;
    EXPECT_EQ(run.parse("%@sql " + query), 0) << query;
    return run.failed() ? run.error() : "";
}

std::vector<std::string> itemTexts(const sql::Select& select) {
    std::vector<std::string> texts;
    for (const auto& item : select.getItems()) {
        texts.push_back(item.toString(true));
    }
    return texts;
}

} // namespace

TEST(SqlBuilderTest, SelectItemsAndAggregates) {
    SqlRun run("SELECT a, b AS total, COUNT(*), sum(x) AS s FROM p");
    const sql::Select& select = run.statement().getSelect();
    EXPECT_EQ(itemTexts(select), (std::vector<std::string>{"a", "b AS total", "*", "x AS s"}));
    EXPECT_EQ(select.getAggFunctions(),
              (std::vector<AggregateFunctionType>{AggregateFunctionType::NONE, AggregateFunctionType::NONE,
                                                  AggregateFunctionType::COUNT, AggregateFunctionType::SUM}));
    ASSERT_EQ(run.statement().getFrom().getItems().size(), 1u);
    const sql::FromItem& from = run.statement().getFrom().getItems()[0];
    EXPECT_EQ(from.getType(), sql::FromItemType::PREDICATE_TABLE);
    EXPECT_EQ(from.getTableName(), "p");
    EXPECT_EQ(from.getPredicateArity(), -1);

    SqlRun star("SELECT * FROM p;");
    ASSERT_EQ(star.statement().getSelect().getItems().size(), 1u);
    const auto& operand = star.statement().getSelect().getItems()[0].getValues()[0];
    EXPECT_TRUE(operand.isIsConstant());
    EXPECT_EQ(operand.getValue().toString(), "*");
}

TEST(SqlBuilderTest, ValuesAndExpressions) {
    SqlRun run("SELECT 7, 2.5, 'x', orders.total, x + y * z, (x + y) * z, x * y, a - b - c FROM orders");
    const auto& items = run.statement().getSelect().getItems();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].getValues()[0].getValue().getPhysicalType(), PhysicalType::UBIGINT);
    EXPECT_EQ(items[1].getValues()[0].getValue().getPhysicalType(), PhysicalType::DOUBLE);
    EXPECT_EQ(items[2].getValues()[0].getValue().toString(), "x");
    EXPECT_EQ(items[3].getValues()[0].getQualifier().columnName, "total");
    EXPECT_EQ(items[3].getValues()[0].getQualifier().tableQualifier, "orders");
    // Multiplications nest inside sums; a sum in parentheses nests inside a product.
    EXPECT_EQ(items[4].toString(false), "x + (y * z)");
    EXPECT_EQ(items[4].getValues().size(), 2u);
    EXPECT_EQ(items[5].toString(false), "((x + y) * z)");
    EXPECT_EQ(items[6].toString(false), "(x * y)");
    EXPECT_EQ(items[7].toString(false), "a - b - c");
}

TEST(SqlBuilderTest, FromItems) {
    SqlRun run("SELECT a FROM p/2, q(c, d) AS r, &gen_id(1; k='v') AS g, 'data.csv' AS t, \"x/DATA.PARQUET\", "
               "(SELECT b FROM s) AS sub");
    const auto& items = run.statement().getFrom().getItems();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].getPredicateArity(), 2);
    EXPECT_EQ(items[1].getPredicateColumns(), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(items[1].getAlias(), "r");
    EXPECT_EQ(items[2].getType(), sql::FromItemType::EXTERNAL_TABLE);
    EXPECT_EQ(const_cast<sql::FromItem&>(items[2]).getExtTableName(), "&gen_id");
    EXPECT_EQ(items[2].getInputValues().size(), 1u);
    EXPECT_EQ(items[2].getNamedParameters().at("k").toString(), "v");
    EXPECT_EQ(items[2].getAlias(), "g");
    EXPECT_EQ(const_cast<sql::FromItem&>(items[3]).getExtTableName(), "&read_csv");
    EXPECT_EQ(items[3].getInputValues()[0].toString(), "data.csv");
    EXPECT_EQ(items[3].getAlias(), "t");
    EXPECT_EQ(const_cast<sql::FromItem&>(items[4]).getExtTableName(), "&read_parquet");
    const auto& subqueries = run.statement().getFrom().getSubQueries();
    ASSERT_EQ(subqueries.size(), 1u);
    EXPECT_EQ(subqueries[0].getAlias(), "sub");
    EXPECT_EQ(itemTexts(subqueries[0].getSelect()), std::vector<std::string>{"b"});
}

TEST(SqlBuilderTest, WhereConditions) {
    struct Case {
        std::string where;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a = 1 AND (b = 2 OR d = 3)", "a == 1 AND (b == 2 OR d == 3)"},
        {"(a + 1) > 2", "(a + 1) > 2"},
        {"((a > 1))", "((a > 1))"},
        {"(a > 1 AND b < 2) OR c LIKE 'x%'", "(a > 1 AND b < 2) OR c LIKE x%"},
        {"a IS NULL AND b is Not NULL", "a IS NULL  AND b IS NOT NULL "},
    };
    for (const auto& c : cases) {
        SqlRun run("SELECT a FROM p WHERE " + c.where);
        EXPECT_EQ(run.statement().getWhere().toStringCondition(), c.text) << c.where;
    }
    SqlRun grouped("SELECT a FROM p WHERE a = 1 AND (b = 2 OR d = 3)");
    const sql::Where& where = grouped.statement().getWhere();
    ASSERT_EQ(where.getItems().size(), 2u);
    EXPECT_EQ(where.getItems()[0].index(), sql::WHERE_PREDICATE);
    ASSERT_EQ(where.getItems()[1].index(), sql::WHERE_GROUP);
    EXPECT_EQ(where.getOps(), std::vector<sql::SQLOperator>{sql::SQLOperator::AND});
    const sql::Where& group = std::get<sql::WhereGroup>(where.getItems()[1]).getWhere();
    EXPECT_EQ(group.getItems().size(), 2u);
    EXPECT_EQ(group.getOps(), std::vector<sql::SQLOperator>{sql::SQLOperator::OR});
}

TEST(SqlBuilderTest, InListsAndSubqueries) {
    SqlRun run("SELECT a FROM p WHERE a IN (1, 2) AND b NOT IN (SELECT x FROM q) AND c > (SELECT MAX(y) FROM r) "
               "AND d Not In (3)");
    const auto& items = run.statement().getWhere().getItems();
    ASSERT_EQ(items.size(), 4u);
    const auto& list = std::get<sql::InPredicate>(items[0]);
    EXPECT_FALSE(list.negated);
    EXPECT_EQ(list.inList.size(), 2u);
    EXPECT_EQ(list.subquery, nullptr);
    const auto& inQuery = std::get<sql::InPredicate>(items[1]);
    EXPECT_TRUE(inQuery.negated);
    EXPECT_EQ(inQuery.expr.toString(false), "b");
    ASSERT_NE(inQuery.subquery, nullptr);
    EXPECT_EQ(itemTexts(inQuery.subquery->getSelect()), std::vector<std::string>{"x"});
    const auto& compared = std::get<sql::SubqueryPredicate>(items[2]);
    EXPECT_EQ(compared.op, sql::SQLBinop::GREATER);
    EXPECT_EQ(compared.expr.toString(false), "c");
    ASSERT_NE(compared.subquery, nullptr);
    EXPECT_EQ(compared.subquery->getSelect().getAggFunctions(),
              std::vector<AggregateFunctionType>{AggregateFunctionType::MAX});
    EXPECT_TRUE(std::get<sql::InPredicate>(items[3]).negated);
    // Every subquery was closed into its condition: the outer query is alone on the stack.
    EXPECT_EQ(itemTexts(run.statement().getSelect()), std::vector<std::string>{"a"});
}

TEST(SqlBuilderTest, GroupOrderLimit) {
    SqlRun run("SELECT a, SUM(b) AS s FROM p GROUP BY a ORDER BY s DESC, a LIMIT 10");
    EXPECT_EQ(run.statement().getGroupby().getItems().size(), 1u);
    const auto& modifiers = run.statement().getOrderby().getColModifiers();
    ASSERT_EQ(modifiers.size(), 2u);
    EXPECT_EQ(modifiers[0].orderKind, ColModifier::DESCENDING);
    EXPECT_EQ(modifiers[0].column, 1u);
    EXPECT_EQ(modifiers[1].orderKind, ColModifier::ASCENDING);
    EXPECT_EQ(modifiers[1].column, 0u);
    EXPECT_EQ(run.statement().getLimit(), 10u);

    SqlRun limited("SELECT a, b FROM p LIMIT 5");
    EXPECT_EQ(limited.statement().getLimit(), 5u);
    ASSERT_EQ(limited.statement().getOrderby().getColModifiers().size(), 1u);
    EXPECT_EQ(limited.statement().getOrderby().getColModifiers()[0].column, 0u);

    SqlRun star("SELECT * FROM p ORDER BY z desc");
    ASSERT_EQ(star.statement().getOrderby().getColModifiers().size(), 1u);
    EXPECT_EQ(star.statement().getOrderby().getColModifiers()[0].column, 0u);
    EXPECT_EQ(star.statement().getOrderby().getColModifiers()[0].orderKind, ColModifier::DESCENDING);

    // Qualified names match as written; an aggregate keyword names an item by its alias.
    SqlRun qualified("SELECT p.a, COUNT(b) AS count FROM p ORDER BY p.a, count");
    const auto& byName = qualified.statement().getOrderby().getColModifiers();
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName[0].column, 0u);
    EXPECT_EQ(byName[1].column, 1u);
}

TEST(SqlBuilderTest, AliasAndCopy) {
    SqlRun aliased("(SELECT a FROM p) AS result;");
    EXPECT_EQ(aliased.statement().getAlias(), "result");
    SqlRun copied("COPY (SELECT a FROM p) TO 'out.csv' (header=true, sep=';')");
    EXPECT_EQ(copied.statement().getExportPath(), "out.csv");
    EXPECT_EQ(copied.statement().getExportNamedParameters().size(), 2u);
    EXPECT_EQ(copied.statement().getExportNamedParameters().at("sep").toString(), ";");
}

TEST(SqlBuilderTest, Refusals) {
    struct Case {
        std::string query;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"SELECT a FROM 'data.json'", msg::unsupportedExternalTable("data.json")},
        {"SELECT a FROM &gen_id(1; 3=4)", msg::namedParameterKeyNotString("3")},
        {"COPY (SELECT a FROM p) TO 'o.csv' (1=2)", msg::namedParameterKeyNotString("1")},
        {"SELECT a FROM p ORDER BY x DESC", msg::orderVariableNotInSelect("x")},
        {"SELECT a FROM p LIMIT 2000", msg::limitTooLarge()},
        {"SELECT a FROM p LIMIT 99999999999", msg::limitNotANumber("99999999999")},
        {"SELECT a FROM p/99999999999", msg::arityOutOfRange("99999999999")},
        {"SELECT 99999999999999999999 FROM p", msg::numberOutOfRange("99999999999999999999")},
        {"SELECT a FROM p WHERE COUNT(a) > 1", msg::SQL_AGGREGATE_OUTSIDE_SELECT},
        {"SELECT SUM(a) + COUNT(b) FROM p", msg::SQL_SEVERAL_AGGREGATES_IN_ITEM},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sqlRefusal(c.query), c.message) << c.query;
    }
}

TEST(SqlBuilderTest, EventsOutOfContextAreRecordedNotFollowed) {
    struct Case {
        void (*events)(SqlStatementBuilder&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {[](SqlStatementBuilder& sql) { sql.onSQLStart(); sql.onSQLWhereSubqueryPredicate(); },
         msg::WHERE_SUBQUERY_MISMATCH},
        {[](SqlStatementBuilder& sql) { sql.onSQLStart(); sql.onSQLInSubqueryPredicate(true); },
         msg::IN_SUBQUERY_MISMATCH},
        {[](SqlStatementBuilder& sql) { sql.onSQLStart(); sql.onSQLSubQuery(); }, msg::FROM_SUBQUERY_MISMATCH},
        {[](SqlStatementBuilder& sql) { sql.onSQLStart(); sql.onSQLWhereGroupEnd(); }, msg::WHERE_GROUP_MISMATCH},
        {[](SqlStatementBuilder& sql) { sql.onSQLStart(); sql.onSQLParenClose(); }, msg::SQL_EXPRESSION_MISMATCH},
        {[](SqlStatementBuilder& sql) { sql.onSQLStart(); sql.onSQLMulTerm('*'); }, msg::SQL_EXPRESSION_MISMATCH},
    };
    for (const auto& c : cases) {
        ParseRun run;
        c.events(run.builder().sql());
        EXPECT_EQ(run.error(), c.message);
    }
}

TEST(SqlBuilderTest, BadOrderModifierRaises) {
    ParseRun run;
    run.builder().sql().onSQLStart();
    try {
        run.builder().sql().onSqlOrderModifier("down");
        ADD_FAILURE() << "no error raised";
    } catch (const NotImplementedException& error) {
        EXPECT_STREQ(error.what(), msg::BAD_ORDER_MODIFIER);
    }
}
