#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sql_translation_support.hpp"

namespace orvane::sql::testing {
namespace {

using SqlTranslationGoldenTest = TranslationFixture;

struct Golden {
    const char* query;
    const char* program;
};

// Printed translations: FROM tables (predicate tables with declared, positional and unused
// columns; CSV tables read in the rule or through a sourcing rule), WHERE in normal form with
// pushdown into sourcing rules, aggregates, ORDER BY/LIMIT, export, FROM and WHERE subqueries.
// The first rows are the worked examples of the translation's design.
const std::vector<Golden>& goldens() {
    static const std::vector<Golden> table = {
        {"SELECT t.a, SUM(t.b) AS s FROM p(a, b, c) AS t WHERE t.c > 5 GROUP BY t.a ORDER BY s DESC LIMIT 10",
         "#limit 10\n#order_by s DESC\nquery(a.t,s) :- s = #sum{b.t,#ID;a.t:p(a.t,b.t,c.t),c.t > 5}.\n"},
        {"SELECT x.ID, y.V FROM 'DIR/a.csv' AS x, 'DIR/b.csv' AS y WHERE x.ID = y.ID AND y.V > 3",
         "#p_2(ID,V) :- &read_csv(DIR/b.csv;;ID,V),V > 3.\nquery(ID.x,V.y) :- &read_csv(DIR/a.csv;columns_mapping=ID.x:ID;ID.x),#p_2(ID.y,V.y),ID.x == ID.y.\n"},
        {"SELECT a.x FROM p(x, y, z) AS a, 'DIR/b.csv' AS b WHERE a.x = 1 AND b.V > 2 OR a.z IN (3, 4)",
         "#p_1(V) :- &read_csv(DIR/b.csv;;V).\nquery(x.a) :- p(x.a,_,z.a),#p_1(V.b),x.a == 1 OR z.a == 3 OR z.a == 4,V.b > 2 OR z.a == 3 OR z.a == 4.\n"},
        {"SELECT a.x FROM p(x, y, z) AS a, 'DIR/b.csv' AS b WHERE b.V > 2 AND a.x = 1",
         "#p_1(V) :- &read_csv(DIR/b.csv;;V),V > 2.\nquery(x.a) :- p(x.a,_,_),#p_1(V.b),x.a == 1.\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b > (SELECT MAX(u.C) FROM 'DIR/w.csv' AS u)",
         "#p_3(#V2) :- #V2 == #max{C.u,#ID:&read_csv(DIR/w.csv;columns_mapping=C.u:C;C.u)}.\nquery(b.t) :- p(_,b.t,_),#p_3(#V4),b.t > #V4.\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b > (SELECT MAX(u.C) FROM 'DIR/w.csv' AS u WHERE u.D = t.d)",
         "#p_3(d.t,#V2) :- #V2 == #max{C.u,#ID;d.t:&read_csv(DIR/w.csv;columns_mapping=C.u:C;D.u:D;C.u,D.u),D.u == d.t}.\nquery(b.t) :- p(_,b.t,d.t),#p_3(d.t,#V4),b.t > #V4.\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b = (SELECT MIN(u.C) FROM 'DIR/w.csv' AS u)",
         "#p_3(#V2) :- #V2 == #min{C.u,#ID:&read_csv(DIR/w.csv;columns_mapping=C.u:C;C.u)}.\nquery(b.t) :- p(_,b.t,_),#p_3(b.t).\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE 10 < (SELECT COUNT(*) FROM 'DIR/w.csv' AS u WHERE u.D = t.d)",
         "#p_3(d.t) :- 10 < #count{#V2,#ID;d.t:&read_csv(DIR/w.csv;columns_mapping=D.u:D;D.u),D.u == d.t,#V2 = 1}.\nquery(b.t) :- p(_,b.t,d.t),#p_3(d.t).\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b IN (SELECT u.C FROM 'DIR/w.csv' AS u WHERE u.D = t.d)",
         "#p_2(d.t,C.u) :- &read_csv(DIR/w.csv;columns_mapping=C.u:C;D.u:D;C.u,D.u),D.u == d.t.\nquery(b.t) :- p(_,b.t,d.t),#p_2(d.t,b.t).\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b NOT IN (SELECT u.C FROM 'DIR/w.csv' AS u)",
         "#p_2(C.u) :- &read_csv(DIR/w.csv;columns_mapping=C.u:C;C.u).\nquery(b.t) :- p(_,b.t,_),not #p_2(b.t).\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b NOT IN (SELECT MAX(u.C) FROM 'DIR/w.csv' AS u)",
         "#p_3(#V2) :- #V2 == #max{C.u,#ID:&read_csv(DIR/w.csv;columns_mapping=C.u:C;C.u)}.\nquery(b.t) :- p(_,b.t,_),#p_3(#V4),b.t != #V4.\n"},
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b IN (SELECT MAX(u.C) FROM 'DIR/w.csv' AS u)",
         "#p_3(#V2) :- #V2 == #max{C.u,#ID:&read_csv(DIR/w.csv;columns_mapping=C.u:C;C.u)}.\nquery(b.t) :- p(_,b.t,_),#p_3(b.t).\n"},
        {"SELECT * FROM r/2 AS t",
         "query(COL_0.t,COL_1.t) :- r(COL_0.t,COL_1.t).\n"},
        {"SELECT t.a FROM p(a, b, c) AS t",
         "query(a.t) :- p(a.t,_,_).\n"},
        {"SELECT COUNT(*) FROM r/2 AS t",
         "#p_2(COL_1.t,1) :- r(_,COL_1.t).\nquery(#V0) :- #V0 = #count{#V1,#ID:#p_2(COL_1.t,#V1)}.\n"},
        {"SELECT COUNT(*) FROM r/2 AS t WHERE t.COL_0 > 3",
         "query(#V0) :- #V0 = #count{#V1,#ID:r(COL_0.t,_),COL_0.t > 3,#V1 = 1}.\n"},
        {"SELECT t.a, COUNT(*) FROM p(a, b, c) AS t GROUP BY t.a",
         "query(a.t,#V1) :- #V1 = #count{#V2,#ID;a.t:p(a.t,_,_),#V2 = 1}.\n"},
        {"SELECT SUM(t.b) AS s, MAX(t.c) AS m FROM p(a, b, c) AS t",
         "query(s,m) :- s,m = #[sum,max]{b.t,c.t,#ID:p(_,b.t,c.t)}.\n"},
        {"SELECT SUM(t.b) AS s FROM p(a, b, c) AS t, q(x, y) AS u WHERE t.a = u.x",
         "query(s) :- s = #sum{b.t,x.u,#ID:p(a.t,b.t,_),q(x.u,_),a.t == x.u}.\n"},
        {"SELECT t.a + t.b AS s FROM p(a, b, c) AS t",
         "query(#V0) :- p(a.t,b.t,_),#V0 = a.t+b.t.\n"},
        {"SELECT t.a, t.a FROM p(a, b, c) AS t",
         "query(a.t,a.t) :- p(a.t,_,_).\n"},
        {"SELECT s.x, s.y FROM (SELECT t.a AS x, t.b AS y FROM p(a, b, c) AS t) AS s",
         "#p_2(a.t,b.t) :- p(a.t,b.t,_).\nquery(x.s,y.s) :- #p_2(x.s,y.s).\n"},
        {"SELECT t.a FROM s(a, b, c) AS t WHERE t.c LIKE 'a%'",
         "query(a.t) :- s(a.t,_,c.t),&like(a%;;c.t).\n"},
        // GROUP BY without aggregates: one row per group, projected to the SELECT list.
        {"SELECT t.a FROM p(a, b, c) AS t GROUP BY t.a, t.b",
         "#p_1(a.t,b.t) :- p(a.t,b.t,_).\nquery(a.t) :- #p_1(a.t,b.t).\n"},
        {"SELECT t.a FROM p(a, b, c) AS t WHERE t.a = 1 OR t.b = 2",
         "query(a.t) :- p(a.t,b.t,_),a.t == 1 OR b.t == 2.\n"},
        {"SELECT t.a FROM p(a, b, c) AS t WHERE (t.a = 1 OR t.b = 2) AND t.c = 3",
         "query(a.t) :- p(a.t,b.t,c.t),a.t == 1 OR b.t == 2,c.t == 3.\n"},
        {"SELECT t.a FROM p(a, b, c) AS t WHERE t.a NOT IN (1, 2) AND t.b IN (1) AND t.c IN (1, 2, 3)",
         "query(a.t) :- p(a.t,b.t,c.t),a.t != 1,a.t != 2,b.t == 1,c.t == 1 OR c.t == 2 OR c.t == 3.\n"},
        {"SELECT t.a FROM p(a, b, c) AS t WHERE t.a IS NULL AND t.b IS NOT NULL",
         "query(a.t) :- p(a.t,b.t,_),a.t IS NULL NULL,b.t IS NOT NULL NULL.\n"},
        {"SELECT t.a AS k, SUM(t.b) FROM p(a, b, c) AS t GROUP BY k",
         "query(a.t,#V0) :- #V0 = #sum{b.t,#ID;a.t:p(a.t,b.t,_)}.\n"},
        {"SELECT b FROM p(a, b, c) AS t, q(a) AS u",
         "query(b.t) :- p(_,b.t,_),q(a.u).\n"},
        {"SELECT t.a FROM p(a, b, c) AS t ORDER BY t.a LIMIT 0",
         "#limit 0\n#order_by a.t ASC\nquery(a.t) :- p(a.t,_,_).\n"},
        {"SELECT t.a FROM p(a, b, c) AS t LIMIT 3",
         "#limit 3\n#order_by a.t ASC\nquery(a.t) :- p(a.t,_,_).\n"},
        {"(SELECT t.a FROM p(a, b, c) AS t) AS result",
         "result(a.t) :- p(a.t,_,_).\n"},
        {"COPY (SELECT t.a, t.b AS bee FROM p(a, b, c) AS t) TO 'DIR/out.csv' (header=1)",
         "query(a.t,b.t) :- p(a.t,b.t,_).\n&write_csv(DIR/out.csv;header=1;a,bee) :- query(a,bee).\n"},
        {"SELECT t.a, AVG(t.b) AS m FROM p(a, b, c) AS t WHERE t.c >= 1 GROUP BY t.a",
         "query(a.t,m) :- m = #avg{b.t,#ID;a.t:p(a.t,b.t,c.t),c.t >= 1}.\n"},
        {"SELECT t.a FROM p(a, b, c) AS t WHERE t.b > (SELECT AVG(u.C + u.E) FROM 'DIR/w.csv' AS u)",
         "#p_4(#V3) :- #V3 == #avg{#V2,#ID:&read_csv(DIR/w.csv;columns_mapping=C.u:C;E.u:E;C.u,E.u),#V2 = C.u+E.u}.\nquery(a.t) :- p(a.t,b.t,_),#p_4(#V5),b.t > #V5.\n"},
        {"SELECT t.a FROM p(a, b, c) AS t WHERE t.b IN (SELECT u.C FROM 'DIR/w.csv' AS u WHERE (u.D = t.a OR u.E = 1))",
         "#p_2(a.t) :- p(a.t,b.t,_).\n#p_3(a.t,C.u) :- &read_csv(DIR/w.csv;columns_mapping=C.u:C;D.u:D;E.u:E;C.u,D.u,E.u),#p_2(a.t),D.u == a.t OR E.u == 1.\nquery(a.t) :- p(a.t,b.t,_),#p_3(a.t,b.t).\n"},
        {"SELECT COUNT(*) FROM p(a, b, c) AS t, q(x, y) AS u WHERE t.a = u.x",
         "#p_2(a.t,x.u,1) :- p(a.t,_,_),q(x.u,_),a.t == x.u.\nquery(#V0) :- #V0 = #count{#V1,a.t,x.u,#ID:#p_2(a.t,x.u,#V1)}.\n"},
        {"SELECT y.V FROM q(x, y) AS t, 'DIR/b.csv' AS y WHERE y.V > 3 AND t.x = y.ID",
         "#p_1(ID,V) :- &read_csv(DIR/b.csv;;ID,V),V > 3.\nquery(V.y) :- q(x.t,_),#p_1(ID.y,V.y),x.t == ID.y.\n"},
        // Correlation through an inequality: the outer columns come from a set of outer keys.
        {"SELECT t.b FROM p(a, b, d) AS t WHERE t.b IN (SELECT u.C FROM 'DIR/w.csv' AS u WHERE u.E > t.d)",
         "#p_2(d.t) :- p(_,b.t,d.t).\n#p_3(d.t,C.u) :- &read_csv(DIR/w.csv;columns_mapping=C.u:C;E.u:E;C.u,E.u),#p_2(d.t),E.u > d.t.\nquery(b.t) :- p(_,b.t,d.t),#p_3(d.t,b.t).\n"},
        {"SELECT t.b FROM p(a, b, d) AS t, 'DIR/b.csv' AS y WHERE t.b < (SELECT SUM(u.C) FROM 'DIR/w.csv' AS u WHERE u.E > y.V AND u.D = t.a)",
         "#p_1(V) :- &read_csv(DIR/b.csv;;V).\n#p_3(V.y,a.t) :- #p_1(V.y),p(a.t,b.t,_).\n#p_5(V.y,a.t,#V4) :- #V4 == #sum{C.u,#ID;V.y,a.t:&read_csv(DIR/w.csv;columns_mapping=C.u:C;D.u:D;E.u:E;C.u,D.u,E.u),#p_3(V.y,a.t),E.u > V.y,D.u == a.t}.\nquery(b.t) :- p(a.t,b.t,_),#p_1(V.y),#p_5(V.y,a.t,#V6),b.t < #V6.\n"},
    };
    return table;
}

TEST_F(SqlTranslationGoldenTest, PrintedPrograms) {
    for (const Golden& golden : goldens()) {
        EXPECT_EQ(explain(golden.query), golden.program) << golden.query;
    }
}

// The same query translates to the same text every time, also in a fresh engine: names come
// from one counter and column sets keep their insertion order.
TEST_F(SqlTranslationGoldenTest, TranslationsAreDeterministic) {
    const std::string query = "SELECT * FROM 'DIR/w.csv' AS x, 'DIR/b.csv' AS y, p(a, b, c) AS t "
                              "WHERE x.C = y.ID AND t.a = x.D AND y.V > 1";
    const std::string first = explain(query);
    EXPECT_EQ(explain(query), first);
    SetUp();
    EXPECT_EQ(explain(query), first);
    EXPECT_NE(first.find("query(C.x,D.x,E.x,ID.y,V.y,a.t,b.t,c.t)"), std::string::npos) << first;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) {
        result.push_back(word);
    }
    return result;
}

// Golden queries with words dropped, repeated, swapped or replaced by SQL words: every text is
// translated or refused with the engine's error, never a crash (the sanitizer builds run this).
TEST_F(SqlTranslationGoldenTest, MutatedQueriesAreTranslatedOrRefused) {
    const std::vector<std::string> vocabulary = {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "(", ")",
                                                 ",", "*", "=", "<", "t.a", "t.zz", "u", "COUNT(*)", "GROUP",
                                                 "BY", "LIMIT", "0", "'x%'", "LIKE", "IS", "NULL", "AS"};
    const uint64 seed = 20261218;
    std::mt19937_64 random(seed);
    auto pick = [&random](uint64 size) { return static_cast<uint64>(random() % size); };
    uint64 accepted = 0;
    for (int round = 0; round < 400; round++) {
        std::vector<std::string> tokens = words(goldens()[pick(goldens().size())].query);
        for (uint64 edits = 1 + pick(3); edits > 0; edits--) {
            const uint64 at = pick(tokens.size());
            switch (pick(4)) {
            case 0:
                if (tokens.size() > 1) {
                    tokens.erase(tokens.begin() + static_cast<int64>(at));
                }
                break;
            case 1:
                tokens.insert(tokens.begin() + static_cast<int64>(at), tokens[pick(tokens.size())]);
                break;
            case 2:
                std::swap(tokens[at], tokens[pick(tokens.size())]);
                break;
            default:
                tokens[at] = vocabulary[pick(vocabulary.size())];
            }
        }
        std::string text;
        for (const std::string& token : tokens) {
            text += token + " ";
        }
        ::testing::internal::CaptureStderr();
        try {
            explain(text);
            accepted++;
        } catch (const OrvaneException&) {
        }
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_GT(accepted, 0u) << "seed " << seed;
}

} // namespace
} // namespace orvane::sql::testing
