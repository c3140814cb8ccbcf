"""SQL queries run through the engine and through the sqlite3 module over the same random
tables; the results must agree as bags.

Documented differences the generated data and queries stay clear of: an aggregate over no
input row gives no row here (SQL gives one row of 0 or NULL), so a global aggregate's empty
answer is taken as SQL's single row of 0/NULL; LIKE is case-sensitive (sqlite is told so) and
its '_' is one UTF-8 character; NOT IN over a subquery yielding NULL is not exercised (no NULL
in the data)."""
import random
import sqlite3
from collections import Counter

import pandas as pd
import pytest

import orvlog

SEEDS = range(8)
WORDS = ["ab", "abc", "b", "ba", "cab", "xa_"]

# {T} and {U} stand for the two tables; the engine names their columns, sqlite knows them.
QUERIES = [
    # Filters, comparisons, arithmetic, IN lists, LIKE, OR in normal form.
    "SELECT x.a, x.b FROM {T} AS x WHERE x.a > 2 AND x.c != 'ab'",
    "SELECT x.a, x.b + x.a * 2 AS v FROM {T} AS x WHERE x.b <= 3",
    "SELECT x.a FROM {T} AS x WHERE x.a = 1 OR x.b < 2",
    "SELECT x.a, x.c FROM {T} AS x WHERE (x.a = 1 OR x.b = 2) AND x.c = 'b' OR x.a >= 4",
    "SELECT x.b FROM {T} AS x WHERE x.a IN (1, 3) AND x.b NOT IN (0, 4)",
    "SELECT x.c FROM {T} AS x WHERE x.c LIKE 'a%'",
    "SELECT x.c FROM {T} AS x WHERE x.c LIKE '_a%' AND x.a < 4",
    "SELECT * FROM {T} AS x WHERE x.b > 1",
    # Cross products joined by WHERE equalities, and an inequality join.
    "SELECT x.a, y.e FROM {T} AS x, {U} AS y WHERE x.a = y.d",
    "SELECT x.c, y.e FROM {T} AS x, {U} AS y WHERE x.a = y.d AND x.b < y.e",
    "SELECT x.a, y.d FROM {T} AS x, {U} AS y WHERE x.b > y.e AND y.d = 2",
    # GROUP BY with each aggregate, COUNT(*) included.
    "SELECT x.a, SUM(x.b) AS s FROM {T} AS x GROUP BY x.a",
    "SELECT x.a, COUNT(*) AS n FROM {T} AS x GROUP BY x.a",
    "SELECT x.c, MIN(x.b) AS lo, MAX(x.b) AS hi FROM {T} AS x GROUP BY x.c",
    "SELECT x.a, AVG(x.b) AS m FROM {T} AS x WHERE x.b > 0 GROUP BY x.a",
    "SELECT x.a, x.c, COUNT(*) AS n, SUM(x.b) AS s FROM {T} AS x GROUP BY x.a, x.c",
    "SELECT y.d, SUM(x.b) AS s FROM {T} AS x, {U} AS y WHERE x.a = y.d GROUP BY y.d",
    "SELECT x.a FROM {T} AS x GROUP BY x.a",
    "SELECT x.a, SUM(x.b * 2 + 1) AS s, MIN(x.b - x.a) AS m FROM {T} AS x GROUP BY x.a",
    "SELECT 7 AS seven, 'w' AS w, x.a FROM {T} AS x WHERE x.b = 1",
    "SELECT x.a FROM {T} AS x WHERE x.b > 1 GROUP BY x.a, x.c",
    "SELECT SUM(x.b) AS s, MAX(x.b) AS m FROM {T} AS x",
    "SELECT COUNT(*) AS n FROM {T} AS x",
    "SELECT COUNT(*) AS n FROM {T} AS x, {U} AS y WHERE x.a = y.d",
    "SELECT COUNT(*) AS n FROM {T} AS x WHERE x.b > 2",
    # ORDER BY with LIMIT over unique keys, so that the rows kept are determined.
    "SELECT x.a, SUM(x.b) AS s FROM {T} AS x GROUP BY x.a ORDER BY x.a DESC LIMIT 2",
    "SELECT x.a, COUNT(*) AS n FROM {T} AS x GROUP BY x.a ORDER BY x.a LIMIT 3",
    "SELECT x.a FROM {T} AS x ORDER BY x.a LIMIT 0",
    # FROM subqueries.
    "SELECT s.k, s.v FROM (SELECT x.a AS k, x.b AS v FROM {T} AS x WHERE x.b > 1) AS s WHERE s.k < 4",
    "SELECT s.k, y.e FROM (SELECT x.a AS k FROM {T} AS x WHERE x.a IN (SELECT z.d FROM {U} AS z)) AS s, {U} AS y "
    "WHERE s.k = y.d",
    "SELECT s.k, s.n FROM (SELECT x.a AS k, COUNT(*) AS n FROM {T} AS x GROUP BY x.a) AS s WHERE s.n > 1",
    # IN / NOT IN subqueries and scalar subqueries, uncorrelated and correlated.
    "SELECT x.a, x.b FROM {T} AS x WHERE x.a IN (SELECT y.d FROM {U} AS y WHERE y.e > 2)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.a NOT IN (SELECT y.d FROM {U} AS y)",
    "SELECT x.a FROM {T} AS x WHERE x.b > (SELECT AVG(y.e) FROM {U} AS y)",
    "SELECT x.a FROM {T} AS x WHERE x.b = (SELECT MAX(y.e) FROM {U} AS y)",
    "SELECT x.a FROM {T} AS x WHERE x.a IN (SELECT MIN(y.d) FROM {U} AS y)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b >= (SELECT MAX(y.e) FROM {U} AS y WHERE y.d = x.a)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b IN (SELECT y.e FROM {U} AS y WHERE y.d = x.a)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b NOT IN (SELECT y.e FROM {U} AS y WHERE y.d = x.a)",
    "SELECT x.a FROM {T} AS x WHERE 1 < (SELECT COUNT(*) FROM {U} AS y WHERE y.d = x.a)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b < (SELECT SUM(y.e) FROM {U} AS y WHERE y.d = x.a) AND x.a > 0",
    # Correlated through inequalities, expressions and OR groups.
    "SELECT x.a, x.b FROM {T} AS x WHERE x.a IN (SELECT y.d FROM {U} AS y WHERE y.e > x.b)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b > (SELECT MAX(y.e) FROM {U} AS y WHERE y.d > x.a)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b NOT IN (SELECT y.e FROM {U} AS y WHERE (y.d = x.a OR y.d = x.a + 1))",
    "SELECT x.a, x.c FROM {T} AS x WHERE 1 < (SELECT COUNT(*) FROM {U} AS y WHERE y.e >= x.b AND y.d = x.a)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b IN (SELECT y.e - x.a FROM {U} AS y)",
    "SELECT x.b FROM {T} AS x WHERE x.b IN (SELECT y.e - (x.a * 2) FROM {U} AS y)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b < (SELECT MAX(y.e + x.a) FROM {U} AS y WHERE y.d = x.a)",
]


def random_tables(seed):
    rng = random.Random(seed)
    t = pd.DataFrame({
        "a": [rng.randrange(5) for _ in range(rng.randrange(1, 12))],
    })
    t["b"] = [rng.randrange(5) for _ in range(len(t))]
    t["c"] = [rng.choice(WORDS) for _ in range(len(t))]
    u = pd.DataFrame({"d": [rng.randrange(5) for _ in range(rng.randrange(1, 9))]})
    u["e"] = [rng.randrange(6) for _ in range(len(u))]
    return t, u


def normalized(rows):
    def value(v):
        if isinstance(v, (int, float)) and not isinstance(v, bool):
            return round(float(v), 6)
        return v
    return Counter(tuple(value(v) for v in row) for row in rows)


def is_global_aggregate(query):
    return "GROUP BY" not in query and any(f in query.split(" FROM ")[0] for f in ("SUM(", "MAX(", "COUNT(", "AVG("))


@pytest.fixture(params=SEEDS)
def tables(request):
    t, u = random_tables(request.param)
    engine = orvlog.db({"-t": "2"})
    engine.load_df(t, "t")
    engine.load_df(u, "u")
    reference = sqlite3.connect(":memory:")
    reference.execute("PRAGMA case_sensitive_like = ON")
    t.to_sql("t", reference, index=False)
    u.to_sql("u", reference, index=False)
    return request.param, engine, reference


@pytest.mark.parametrize("number", range(len(QUERIES)))
def test_engine_agrees_with_sqlite(tables, number):
    seed, engine, reference = tables
    query = QUERIES[number]
    expected = normalized(reference.execute(query.format(T="t", U="u")).fetchall())
    engine.sql(query.format(T="t(a, b, c)", U="u(d, e)"), "result")
    got = normalized(engine.get_table("result").tuples())
    if is_global_aggregate(query) and not got:
        # No input row, no group: SQL's one row of 0 or NULL is absent here.
        assert all(v in (0.0, None) for row in expected for v in row), (seed, query)
        return
    assert got == expected, (seed, query)


NULL_QUERIES = [
    "SELECT x.a FROM {T} AS x WHERE x.b IS NULL",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.b IS NOT NULL AND x.b > 1",
    "SELECT x.a, COUNT(*) AS n FROM {T} AS x GROUP BY x.a",
    "SELECT x.a, COUNT(x.b) AS n FROM {T} AS x GROUP BY x.a",
    "SELECT x.b, COUNT(*) AS n FROM {T} AS x GROUP BY x.b",
    "SELECT x.a, SUM(x.b) AS s, MAX(x.b) AS m FROM {T} AS x WHERE x.b IS NOT NULL GROUP BY x.a",
    # COUNT(*) counts rows whose columns are NULL as well.
    "SELECT x.a FROM {T} AS x WHERE 1 < (SELECT COUNT(*) FROM {U} AS y WHERE y.d = x.a)",
    "SELECT x.a, x.b FROM {T} AS x WHERE x.a IN (SELECT y.d FROM {U} AS y WHERE y.e IS NULL)",
]


@pytest.mark.parametrize("seed", range(4))
def test_null_values_agree_with_sqlite(seed):
    rng = random.Random(seed)
    t = pd.DataFrame({"a": [rng.randrange(4) for _ in range(10)]})
    t["b"] = pd.array([None if rng.random() < 0.3 else rng.randrange(4) for _ in range(10)], dtype="Int64")
    t["c"] = [rng.choice(WORDS) for _ in range(10)]
    u = pd.DataFrame({"d": [rng.randrange(4) for _ in range(8)]})
    u["e"] = pd.array([None if rng.random() < 0.5 else rng.randrange(4) for _ in range(8)], dtype="Int64")
    engine = orvlog.db({"-t": "2"})
    engine.load_df(t, "t")
    engine.load_df(u, "u")
    reference = sqlite3.connect(":memory:")
    t.to_sql("t", reference, index=False)
    u.to_sql("u", reference, index=False)
    for query in NULL_QUERIES:
        expected = normalized(reference.execute(query.format(T="t", U="u")).fetchall())
        engine.sql(query.format(T="t(a, b, c)", U="u(d, e)"), "result")
        assert normalized(engine.get_table("result").tuples()) == expected, (seed, query)
