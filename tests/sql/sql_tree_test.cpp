#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "sql/tree/sql_statement.hpp"
#include "sql_tree_helpers.hpp"

using namespace orvane;
using namespace orvane::sql;
using namespace orvane::sql::testing;

namespace {

std::vector<std::string> texts(const std::vector<QualifiedName>& names) {
    std::vector<std::string> out;
    for (const auto& name : names) {
        out.push_back(name.tableQualifier.empty() ? name.columnName : name.tableQualifier + "." + name.columnName);
    }
    return out;
}

} // namespace

TEST(SqlTreeTest, SelectKeepsAggregatesInStepWithItems) {
    Select select;
    select.addItem(expr({col("a")}));
    select.addAggFunction(AggregateFunctionType::SUM);
    select.addItem(expr({col("b")}));
    select.addItem(expr({col("c")}));
    ValueExpr d = expr({col("d")});
    select.addItem(d, AggregateFunctionType::COUNT);
    EXPECT_EQ(d.toString(false), "d"); // the copying form leaves the argument alone
    EXPECT_EQ(select.getAggFunctions(),
              (std::vector<AggregateFunctionType>{AggregateFunctionType::NONE, AggregateFunctionType::SUM,
                                                  AggregateFunctionType::NONE, AggregateFunctionType::COUNT}));
    EXPECT_TRUE(select.containsAggregations());
    EXPECT_EQ(select.getNumAggregations(), 2u);

    select.removeItem(1);
    EXPECT_EQ(select.toString(), "SELECT a, c, #count( d )");
    EXPECT_EQ(select.getAggFunctions().size(), select.getItems().size());
    select.clear();
    EXPECT_FALSE(select.containsAggregations());
    EXPECT_TRUE(select.getItems().empty());
}

TEST(SqlTreeTest, QualifiedNamesOfClauses) {
    SQLStatement statement;
    statement.getSelect().addItem(
        expr({col("a"), constant(Value(uint64{2})), sub(expr({col("b"), col("c", "t")}, {Operator::MULTIPLICATION}))},
             {Operator::ADDITION, Operator::ADDITION}));
    statement.getGroupby().addItem(expr({col("x", "t")}));
    statement.getGroupby().addItem(expr({constant(Value(uint64{5}))}));
    statement.getGroupby().addItem(expr({col("y"), constant(Value(uint64{1}))}, {Operator::ADDITION}));
    statement.getGroupby().addItem(expr({sub(expr({col("u"), col("v")}, {Operator::DIVISION}))}));
    Predicate first = condition(expr({sub(expr({col("x", "a"), col("y", "b")}, {Operator::ADDITION}))}),
                                SQLBinop::GREATER, expr({constant(Value(uint64{2}))}));
    statement.getWhere().addItem(first);
    statement.getWhere().addOperator(SQLOperator::AND);
    InPredicate in = inList(expr({col("y")}), {expr({col("k")})});
    in.subquery = std::make_unique<SQLStatement>(simpleQuery("hidden", "q"));
    statement.getWhere().addInPredicate(std::move(in));
    statement.getWhere().addOperator(SQLOperator::OR);
    SubqueryPredicate compared;
    compared.expr = expr({col("s")});
    compared.subquery = std::make_unique<SQLStatement>(simpleQuery("hidden", "q"));
    statement.getWhere().addSubqueryPredicate(std::move(compared));
    Where nested;
    Predicate inner = condition(expr({col("g")}), SQLBinop::IS_NULL);
    nested.addItem(inner);
    statement.getWhere().addOperator(SQLOperator::AND);
    statement.getWhere().addGroup(WhereGroup(std::move(nested)));

    EXPECT_EQ(texts(statement.getSelect().getQualifiedNames()), (std::vector<std::string>{"a", "b", "t.c"}));
    EXPECT_EQ(texts(statement.getGroupby().getQualifiedNames()), (std::vector<std::string>{"t.x", "", "y", ""}));
    EXPECT_EQ(texts(statement.getWhere().getQualifiedNames()),
              (std::vector<std::string>{"a.x", "b.y", "y", "k", "s", "g"}));
    EXPECT_EQ(texts(statement.getQualifiedNames()),
              (std::vector<std::string>{"a", "b", "t.c", "a.x", "b.y", "y", "k", "s", "g", "t.x", "", "y", ""}));

    statement.getGroupby().setQualifiedNames(QualifiedName{"x", "s"}, 0);
    EXPECT_EQ(statement.getGroupby().toString(), "GROUP BY s.x, 5, y + 1, (u / v)");
}

TEST(SqlTreeTest, StatementCopiesAreDeepAndMovesEmpty) {
    SQLStatement original = simpleQuery("x", "p");
    original.setAlias("result");
    original.getFrom().addSubqueries(simpleQuery("y", "q"), "s");
    InPredicate in = inList(expr({col("x")}), {});
    in.subquery = std::make_unique<SQLStatement>(simpleQuery("z", "r"));
    original.getWhere().addInPredicate(std::move(in));
    const std::string text = original.toString();

    SQLStatement copy = original;
    copy.getFrom().getSubQueries()[0].getSelect().addItem(expr({col("extra")}));
    std::get<InPredicate>(copy.getWhere().getItems()[0]).subquery->getSelect().clear();
    copy.clearWhere();
    EXPECT_EQ(original.toString(), text);
    EXPECT_EQ(std::get<InPredicate>(original.getWhere().getItems()[0]).subquery->getSelect().getItems().size(), 1u);

    SQLStatement assigned = simpleQuery("other", "o");
    assigned.setLimit(4);
    assigned = original;
    EXPECT_EQ(assigned.toString(), text);
    assigned = assigned;
    EXPECT_EQ(assigned.toString(), text);

    SQLStatement moved = std::move(original);
    EXPECT_EQ(moved.toString(), text);
    EXPECT_TRUE(original.getSelect().getItems().empty()); // NOLINT: moved-from statements are left empty
    EXPECT_TRUE(original.getFrom().getItems().empty());
    EXPECT_TRUE(original.getFrom().getSubQueries().empty());
    EXPECT_TRUE(original.getWhere().empty());
    EXPECT_EQ(original.getAlias(), "");
}

TEST(SqlTreeTest, ClearKeepsGroupingOrderingAndExport) {
    SQLStatement statement = simpleQuery("x", "p");
    statement.getGroupby().addItem(expr({col("x")}));
    statement.getOrderby().addColModifier({ColModifier::ASCENDING, 0});
    statement.setAlias("a");
    statement.setLimit(3);
    statement.setExportPath("out.csv");
    Predicate positive = condition(expr({col("x")}), SQLBinop::GREATER, expr({constant(Value(uint64{0}))}));
    statement.getWhere().addItem(positive);
    statement.clear();
    EXPECT_TRUE(statement.getSelect().getItems().empty());
    EXPECT_TRUE(statement.getFrom().getItems().empty());
    EXPECT_TRUE(statement.getWhere().empty());
    EXPECT_FALSE(statement.getGroupby().isEmpty());
    EXPECT_FALSE(statement.getOrderby().empty());
    EXPECT_EQ(statement.getAlias(), "a");
    EXPECT_EQ(statement.getLimit(), 3u);
    EXPECT_EQ(statement.getExportPath(), "out.csv");
    statement.clearGroupBy();
    statement.clearOrderBy();
    EXPECT_TRUE(statement.getGroupby().isEmpty());
    EXPECT_TRUE(statement.getOrderby().empty());
}

TEST(SqlTreeTest, FromItemsByKind) {
    struct Case {
        FromItem item;
        FromItemType type;
        int32 arity;
    };
    Case cases[] = {
        {FromItem("t"), FromItemType::TABLE_NAME, -1},
        {FromItem(std::make_unique<SQLStatement>()), FromItemType::SUBQUERY, -1},
        {FromItem({}, "&read_csv", {}), FromItemType::EXTERNAL_TABLE, -1},
        {FromItem("p", -1, {"a"}), FromItemType::PREDICATE_TABLE, -1},
        {FromItem("p", 3, {}), FromItemType::PREDICATE_TABLE, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item.getType(), c.type) << c.item.toString();
        EXPECT_EQ(c.item.getPredicateArity(), c.arity) << c.item.toString();
    }

    FromItem target({Value("old.csv"), Value(int64{1})}, "&read_csv",
                    {{"header", Value(int64{0})}, {"sep", Value(",")}});
    FromItem source({Value("new.csv")}, "&read_csv", {{"quote", Value("'")}});
    target = source;
    EXPECT_EQ(target.toString(), "&read_csv(new.csv ; quote = ')");
    source.getInputValues()[0] = Value("changed.csv");
    EXPECT_EQ(target.getInputValues()[0].toString(), "new.csv");

    FromItem subquery(std::make_unique<SQLStatement>(simpleQuery("x", "q")));
    FromItem copied = subquery;
    copied.getSubquery()->setAlias("mine");
    EXPECT_EQ(subquery.getSubquery()->getAlias(), "");
}

TEST(SqlTreeTest, WhereOwnershipAndOperators) {
    Where where;
    Predicate working = condition(expr({col("a")}), SQLBinop::EQUAL, expr({constant(Value(uint64{1}))}));
    where.addItem(working);
    // The working condition keeps its operator and is emptied, so a null test reusing it has no stale right side.
    EXPECT_EQ(working.getOp(), SQLBinop::EQUAL);
    EXPECT_TRUE(working.getValue1().getValues().empty());
    EXPECT_TRUE(working.getValue2().getValues().empty());
    working.setValue1(expr({col("b")}));
    working.setOp(SQLBinop::IS_NULL);
    where.addOperator(Where::getOp("AND"));
    where.addItem(working);
    EXPECT_EQ(where.toString(), "WHERE a == 1 AND b IS NULL ");
    EXPECT_EQ(where.getItems()[0].index(), static_cast<size_t>(WHERE_PREDICATE));

    for (const char* text : {"OR", "and", "And", "", "AND "}) {
        EXPECT_EQ(Where::getOp(text), SQLOperator::OR) << text;
    }
    EXPECT_EQ(Where::getStringFromOp(SQLOperator::AND), "AND");
    EXPECT_EQ(Where::getStringFromOp(SQLOperator::OR), "OR");
    EXPECT_THROW(Where::getStringFromOp(static_cast<SQLOperator>(5)), NotImplementedException);

    Where group;
    Predicate inner = condition(expr({col("c")}), SQLBinop::LESS, expr({constant(Value(uint64{2}))}));
    group.addItem(inner);
    where.addOperator(SQLOperator::OR);
    where.addGroup(WhereGroup(std::move(group)));
    SubqueryPredicate compared;
    compared.op = SQLBinop::EQUAL;
    compared.expr = expr({col("d")});
    compared.subquery = std::make_unique<SQLStatement>(simpleQuery("e", "q"));
    where.addOperator(SQLOperator::AND);
    where.addSubqueryPredicate(std::move(compared));
    EXPECT_EQ(where.getItems()[2].index(), static_cast<size_t>(WHERE_GROUP));
    EXPECT_EQ(where.getItems()[3].index(), static_cast<size_t>(WHERE_SUBQUERY));

    Where copy = where;
    std::get<WhereGroup>(copy.getItems()[2]).getWhere().clear();
    std::get<SubqueryPredicate>(copy.getItems()[3]).subquery->clear();
    copy.clear();
    EXPECT_TRUE(copy.getOps().empty());
    EXPECT_EQ(where.toString(), "WHERE a == 1 AND b IS NULL  OR (c < 2) AND d == (SELECT ...)");
    EXPECT_EQ(std::get<SubqueryPredicate>(where.getItems()[3]).subquery->toString(), simpleQuery("e", "q").toString());

    WhereGroup moved = std::get<WhereGroup>(std::move(where.getItems()[2]));
    EXPECT_EQ(moved.toString(), "(c < 2)");
}
