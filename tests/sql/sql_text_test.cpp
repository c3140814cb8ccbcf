#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "sql/tree/sql_statement.hpp"
#include "sql_tree_helpers.hpp"

using namespace orvane;
using namespace orvane::sql;
using namespace orvane::sql::testing;

TEST(SqlTextTest, Expressions) {
    ValueExpr withOwnAlias = expr({col("b"), col("c")}, {Operator::MULTIPLICATION}, "inner");
    struct Case {
        ValueExpr expression;
        const char* withAlias;
        const char* withoutAlias;
    };
    Case cases[] = {
        {expr({col("a"), sub(expr({col("b"), col("c")}, {Operator::MULTIPLICATION})), constant(Value(uint64{1}))},
              {Operator::ADDITION, Operator::SUBTRACTION}, "s"),
         "a + (b * c) - 1 AS s", "a + (b * c) - 1"},
        {expr({col("c", "t")}), "t.c", "t.c"},
        {expr({col("x"), constant(Value(2.5))}, {Operator::DIVISION}), "x / 2.500000", "x / 2.500000"},
        // A sub-expression prints without its own alias.
        {expr({sub(std::move(withOwnAlias))}), "(b * c)", "(b * c)"},
        {expr({constant(Value("it's"))}, {}, "quote"), "it's AS quote", "it's"},
        {expr({constant(Value::null())}), "NULL", "NULL"},
        {expr({constant(Value("*"))}), "*", "*"},
        {expr({}, {}, "lonely"), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expression.toString(true), c.withAlias);
        EXPECT_EQ(c.expression.toString(false), c.withoutAlias);
    }
    EXPECT_THROW(expr({col("a"), col("b")}, {static_cast<Operator>(9)}).toString(false), NotImplementedException);
}

TEST(SqlTextTest, FromItems) {
    FromItem external({Value("data.csv")}, "&read_csv", {{"header", Value(int64{1})}});
    FromItem predicateTable("edge", 2, {"a", "b"});
    predicateTable.setAlias("t");
    FromItem subquery(std::make_unique<SQLStatement>(simpleQuery("x", "q")));
    subquery.setAlias("s");
    struct Case {
        FromItem item;
        const char* text;
    };
    Case cases[] = {
        {std::move(external), "&read_csv(data.csv ; header = 1)"},
        {FromItem({}, "&read_csv", {}), "&read_csv( ; )"},
        {FromItem({Value("a.parquet"), Value(int64{2})}, "&read_parquet", {}), "&read_parquet(a.parquet, 2 ; )"},
        {std::move(predicateTable), "edge/2 AS t"},
        {FromItem("edge", -1, {"a", "b"}), "edge(a, b)"},
        {FromItem("edge", 0, {}), "edge/0"},
        {FromItem("edge", -1, {}), "edge"},
        {FromItem("plain"), "plain"},
        {std::move(subquery), "( SELECT x\nFROM q\n\n\n\n) AS s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item.toString(), c.text);
    }
}

TEST(SqlTextTest, ClauseLines) {
    Select select;
    EXPECT_EQ(select.toString(), "SELECT ");
    select.addAggFunction(AggregateFunctionType::SUM);
    select.addItem(expr({col("x", "t")}, {}, "total"));
    select.addItem(expr({col("y")}));
    select.addItem(expr({col("z"), constant(Value(uint64{1}))}, {Operator::ADDITION}, "z1"),
                   AggregateFunctionType::COUNT);
    EXPECT_EQ(select.toString(), "SELECT #sum( t.x ) AS total, y, #count( z + 1 ) AS z1");

    OrderBy order;
    EXPECT_EQ(order.toString(select), "");
    order.addColModifier({ColModifier::DESCENDING, 1});
    order.addColModifier({ColModifier::ASCENDING, 0}); // an aliased item is named by its alias
    order.addColModifier({9, 1});
    EXPECT_EQ(order.toString(select), "ORDER BY y DESC, total ASC, y ");

    Groupby groupby;
    EXPECT_EQ(groupby.toString(), "");
    groupby.addItem(expr({col("y")}));
    groupby.addItem(expr({col("a"), col("b")}, {Operator::SUBTRACTION}, "d"));
    EXPECT_EQ(groupby.toString(), "GROUP BY y, a - b AS d");

    From from;
    EXPECT_EQ(from.toString(), "FROM ");
    from.addItem(FromItem("p", -1, {}));
    from.addSubqueries(simpleQuery("x", "q"), "s");
    from.addSubqueries(simpleQuery("w", "r"), "");
    EXPECT_EQ(from.toString(), "FROM p, ( SELECT x\nFROM q\n\n\n\n)  AS s, ( SELECT w\nFROM r\n\n\n\n) ");
}

TEST(SqlTextTest, WhereConditions) {
    Where where;
    EXPECT_EQ(where.toString(), "");
    Predicate first = condition(expr({col("x", "t")}), SQLBinop::EQUAL, expr({constant(Value(uint64{1}))}));
    where.addItem(first);
    where.addOperator(SQLOperator::AND);
    Where group;
    Predicate less = condition(expr({col("y", "t")}), SQLBinop::LESS, expr({constant(Value(uint64{2}))}));
    group.addItem(less);
    group.addOperator(SQLOperator::OR);
    Predicate isNull = condition(expr({col("z", "t")}), SQLBinop::IS_NULL);
    group.addItem(isNull);
    where.addGroup(WhereGroup(std::move(group)));
    where.addOperator(SQLOperator::AND);
    where.addInPredicate(
        inList(expr({col("w", "t")}), {expr({constant(Value(uint64{1}))}), expr({constant(Value(uint64{2}))})}));
    EXPECT_EQ(where.toString(), "WHERE t.x == 1 AND (t.y < 2 OR t.z IS NULL ) AND t.w IN (1, 2)");

    SubqueryPredicate greater;
    greater.op = SQLBinop::GREATER;
    greater.expr = expr({col("x")});
    greater.subquery = std::make_unique<SQLStatement>(simpleQuery("y", "q"));
    InPredicate inSubquery = inList(expr({col("a")}), {expr({constant(Value(uint64{7}))})}, true);
    inSubquery.subquery = std::make_unique<SQLStatement>(simpleQuery("b", "r"));
    struct Case {
        WhereItem item;
        const char* text;
    };
    Case cases[] = {
        {condition(expr({col("name")}), SQLBinop::LIKE, expr({constant(Value("a%"))})), "name LIKE a%"},
        {condition(expr({col("name")}), SQLBinop::IS_NOT_NULL), "name IS NOT NULL "},
        {condition(expr({col("a")}), SQLBinop::UNEQUAL, expr({col("b")}, {}, "bb")), "a != b AS bb"},
        {std::move(greater), "x > (SELECT ...)"},
        {std::move(inSubquery), "a NOT IN (SELECT ...)"},
        {inList(expr({col("a")}), {expr({constant(Value("u"))}), expr({col("v")})}, true), "a NOT IN (u, v)"},
        {WhereGroup(), "()"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::visit([](const auto& item) { return item.toString(); }, c.item), c.text);
    }

    Where broken;
    Predicate one = condition(expr({col("a")}), SQLBinop::EQUAL, expr({col("b")}));
    Predicate two = condition(expr({col("c")}), SQLBinop::EQUAL, expr({col("d")}));
    broken.addItem(one);
    broken.addOperator(static_cast<SQLOperator>(2));
    broken.addItem(two);
    EXPECT_THROW(broken.toString(), NotImplementedException);
}

// The complete statement: SELECT, FROM, WHERE, GROUP BY and ORDER BY lines, then LIMIT and COPY.
class SqlStatementTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        statement.getSelect().addItem(expr({col("x", "t")}, {}, "total"), AggregateFunctionType::SUM);
        statement.getSelect().addItem(expr({col("y")}));
        FromItem edge("edge", 2, {});
        edge.setAlias("t");
        statement.getFrom().addItem(std::move(edge));
        statement.getGroupby().addItem(expr({col("y")}));
        statement.getOrderby().addColModifier({ColModifier::DESCENDING, 1});
    }

    SQLStatement statement;
};

TEST_F(SqlStatementTextTest, LimitAndExport) {
    struct Case {
        uint64 limit;
        std::string exportPath;
        const char* text;
    };
    const std::string body = "SELECT #sum( t.x ) AS total, y\nFROM edge/2 AS t\n\nGROUP BY y\nORDER BY y DESC\n";
    statement.clearLimit();
    EXPECT_EQ(statement.toString(), body);
    for (const auto& c : {Case{0, "", "\n LIMIT 0\n"}, Case{10, "", "\n LIMIT 10\n"}}) {
        statement.setLimit(c.limit);
        EXPECT_EQ(statement.toString(), body + c.text);
    }
    statement.setExportPath("out.csv");
    statement.setExportNamedParameters({{"delim", Value("|")}});
    EXPECT_EQ(statement.toString(), "COPY ( " + body + "\n LIMIT 10\n ) " + " TO 'out.csv' (delim=|)");
    statement.setExportNamedParameters({});
    statement.clearLimit();
    EXPECT_EQ(statement.toString(), "COPY ( " + body + " )  TO 'out.csv' ()");
}

TEST_F(SqlStatementTextTest, WhereLineAndEmptyStatement) {
    Predicate positive = condition(expr({col("x", "t")}), SQLBinop::GREATER, expr({constant(Value(int64{-1}))}));
    statement.getWhere().addItem(positive);
    EXPECT_EQ(statement.toString(),
              "SELECT #sum( t.x ) AS total, y\nFROM edge/2 AS t\nWHERE t.x > -1\nGROUP BY y\nORDER BY y DESC\n");
    EXPECT_EQ(SQLStatement().toString(), "SELECT \nFROM \n\n\n\n");
}
