#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/facade/engine_sql_catalog.hpp"
#include "engine/facade/facade_messages.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "sql/translation/datalog_generator.hpp"
#include "sql/translation/sql_to_datalog.hpp"
#include "sql/translation/translation_messages.hpp"
#include "sql_translation_support.hpp"
#include "sql_tree_helpers.hpp"

namespace orvane::sql::testing {
namespace {

namespace msg = translation_messages;

using SqlTranslationRefusalTest = TranslationFixture;

// Thirteen OR-separated groups of two conditions each: 2^13 clauses in normal form.
std::string oversizedCondition() {
    std::string condition;
    for (int i = 0; i < 13; i++) {
        condition += std::string(i == 0 ? "" : " OR ") + "(t.a = " + std::to_string(i) + " AND t.b = 1)";
    }
    return condition;
}

TEST_F(SqlTranslationRefusalTest, EveryRefusalNamesItsCause) {
    struct Case {
        std::string query;
        std::string message;
    };
    const std::string t = " FROM p(a, b, c) AS t";
    const std::string u = " FROM q(x, y) AS u";
    const std::vector<Case> cases = {
        {"SELECT t.COL_0 FROM nothere AS t", msg::predicateNotFound("nothere")},
        {"SELECT * FROM r AS t", msg::predicateAmbiguous("r")},
        {"SELECT t.COL_0 FROM r/1 AS t, r/2 AS t", msg::tableExists("t")},
        {"SELECT s.k FROM (SELECT t.a AS k" + t + ") AS s, (SELECT u.x AS k" + u + ") AS s", msg::tableExists("s")},
        {"SELECT a FROM p(a, b, c) AS t, q(a, y) AS u", msg::unknownColumn("a")},
        {"SELECT zz" + t, msg::unknownColumn("zz")},
        // Written qualifiers are checked: an unknown column of a table, an unknown table.
        {"SELECT t.zz" + t, msg::unknownColumn("t.zz")},
        {"SELECT t.a" + t + " WHERE z.a = 1", msg::unknownColumn("z.a")},
        {"SELECT t.a" + t + " GROUP BY t.zz", msg::unknownColumn("t.zz")},
        {"SELECT s.a FROM (SELECT * FROM p/3 AS t) AS s", msg::unknownColumn("s.a")},
        {"SELECT t.a + 1" + t + " GROUP BY t.a", msg::groupByExpression("t.a + 1 AS #V0")},
        {"SELECT SUM(t.a) AS k, MAX(t.b) AS k" + t, msg::aliasGivenTwice("k")},
        {"SELECT s.k FROM (SELECT t.a AS k, t.b AS k" + t + ") AS s", msg::aliasGivenTwice("k")},
        {"SELECT t.a, t.b" + t + " GROUP BY t.a", msg::notInGroupBy("b")},
        // One group without GROUP BY: a plain column beside an aggregate is refused alike.
        {"SELECT t.a, SUM(t.b)" + t, msg::notInGroupBy("a")},
        {"SELECT s.k FROM (SELECT t.a AS k, t.b AS v" + t + " GROUP BY t.a) AS s", msg::notInGroupBy("b")},
        {"SELECT t.a" + t + " WHERE t.a LIKE t.b", msg::LIKE_PATTERN_NOT_CONSTANT},
        {"SELECT t.a" + t + " ORDER BY t.a", msg::ORDER_WITHOUT_LIMIT},
        {"COPY (SELECT t.a" + t + ") TO 'out.parquet' (header=1)", msg::unsupportedExportFormat("out.parquet")},
        {"SELECT t.a" + t + " WHERE (t.a LIKE 'x%' AND t.b = 1)", msg::LIKE_IN_GROUP},
        {"SELECT t.a" + t + " WHERE t.b = 1 OR t.c = 2 AND t.a LIKE 'x%'", msg::LIKE_IN_OR},
        {"SELECT t.a" + t + " WHERE (t.b > (SELECT MAX(u.y)" + u + "))", msg::SUBQUERY_IN_GROUP},
        {"SELECT t.a" + t + " WHERE (t.b IN (SELECT u.y" + u + "))", msg::IN_SUBQUERY_IN_GROUP},
        {"SELECT t.a" + t + " WHERE t.b > (SELECT MAX(u.y)" + u + ") OR t.a = 1", msg::SUBQUERY_IN_OR},
        {"SELECT t.a" + t + " WHERE t.a = 1 OR t.b NOT IN (SELECT u.y" + u + ")", msg::IN_SUBQUERY_IN_OR},
        {"SELECT t.a" + t + " WHERE t.b > (SELECT MAX(u.y), MIN(u.y)" + u + ")", msg::SCALAR_SUBQUERY_ONE_COLUMN},
        {"SELECT t.a" + t + " WHERE t.b > (SELECT u.y" + u + ")", msg::SCALAR_SUBQUERY_AGGREGATE},
        {"SELECT t.a" + t + " WHERE t.b IN (SELECT u.x, u.y" + u + ")", msg::IN_SUBQUERY_ONE_COLUMN},
        {"SELECT t.a" + t + " WHERE t.b IN (SELECT u.y" + u + " WHERE u.x = t.a OR u.y = 1)", msg::OR_IN_SUBQUERY},
        // Errors inside a subquery come through as they are.
        {"SELECT t.a" + t + " WHERE t.b IN (SELECT u.zz" + u + ")", msg::unknownColumn("u.zz")},
        // A subquery table named like an enclosing one would be mistaken for a correlation.
        {"SELECT t.a" + t + " WHERE t.b IN (SELECT t.y FROM q(x, y) AS t)", msg::tableExists("t")},
        {"SELECT t.a" + t + " WHERE " + oversizedCondition(), msg::whereTooLarge("")},
        {"SELECT y.a FROM &nosuch('x';) AS y", msg::unknownTableFunction("&nosuch(x ; ) AS y")},
        // A sink cannot be read as a table.
        {"SELECT y.a FROM &write_csv('DIR/o.csv';) AS y", msg::unknownTableFunction("&write_csv(DIR/o.csv ; ) AS y")},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const std::string message = refusal(c.query);
        ::testing::internal::GetCapturedStderr();
        const std::string expected = std::string(facade_messages::ABORT_INCORRECT_SQL) + "\n" + c.message;
        // The oversized condition is named in full after the fixed part of its message.
        EXPECT_EQ(message.substr(0, expected.size()), expected) << c.query;
    }
}

// The shapes the grammar never builds are refused by the translation all the same.
TEST_F(SqlTranslationRefusalTest, ConstructedStatementsOutsideTheGrammar) {
    EngineSqlCatalog catalog(engine->context());
    SqlToDatalog translator(catalog);
    struct Case {
        const char* name;
        SQLStatement statement;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({"named table", simpleQuery("a", "p"), msg::ONLY_EXT_TABLES});
    cases.back().statement.getFrom().getItems()[0] = FromItem(std::string("p"));
    cases.push_back({"star beside an item", simpleQuery("COL_0", "p"), msg::STAR_WITH_OTHER_ITEMS});
    cases.back().statement.getSelect().addItem(expr({constant(Value("*"))}));
    for (Case& c : cases) {
        bool failed = false;
        std::string error;
        const std::vector<Rule> rules = translator.sqlToDatalog(c.statement, failed, error);
        EXPECT_TRUE(failed) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_TRUE(rules.empty()) << c.name;
    }
}

// The generator refuses a FROM item kind it cannot read, should one pass the normalizer.
TEST_F(SqlTranslationRefusalTest, GeneratorRefusesNamedTables) {
    EngineSqlCatalog catalog(engine->context());
    SQLStatement statement = simpleQuery("a", "p");
    statement.getFrom().getItems()[0] = FromItem(std::string("p"));
    SQLQuery query(statement, catalog);
    TranslationResult result;
    generateRules(statement, query, result);
    EXPECT_EQ(result.error, msg::unsupportedFromItem(statement.getFrom().getItems()[0].toString()));
    EXPECT_TRUE(result.rules.empty());
}

// LIMIT 0 is kept as a limit: the rule derives no row, as "#limit 0" does.
TEST_F(SqlTranslationRefusalTest, LimitZeroGivesNoRows) {
    engine->runFromInputString("%@sql\n(SELECT t.a FROM p(a, b, c) AS t LIMIT 0) AS none");
    engine->runFromInputString("%@sql\n(SELECT t.a FROM p(a, b, c) AS t LIMIT 1) AS one");
    auto rows = [this](const char* name) {
        PredicateTables& table = *engine->getSchema()->getPredicateTable(
            engine->getSchema()->createPredicate(&engine->context(), name, 1));
        table.initializeChunks();
        return table.getCount();
    };
    EXPECT_EQ(rows("none"), 0u);
    EXPECT_EQ(rows("one"), 1u);
}

} // namespace
} // namespace orvane::sql::testing
