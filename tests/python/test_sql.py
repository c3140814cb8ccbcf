"""db.sql: the result predicate named by the alias, overwrite, internal helper predicates, and
refusals that come back as the engine's errors."""
import random

import pandas as pd
import pytest

import orvlog
from test_sql_oracle import QUERIES

INCORRECT = "aborting due to incorrect sql."


def engine():
    d = orvlog.db({"-t": "2"})
    d.load_df(pd.DataFrame({"a": [1, 1, 2, 3], "b": [10, 20, 5, 7], "c": ["x", "y", "x", "z"]}), "t")
    d.load_df(pd.DataFrame({"d": [1, 2, 2], "e": [100, 200, 300]}), "u")
    return d


def rows(d, name, arity=-1):
    return sorted(d.get_table(name, arity).tuples())


@pytest.mark.parametrize("alias", ["R", "r(X) :- t(X). r", "r; DROP", "x y"])
def test_an_alias_that_is_not_a_predicate_name_is_refused_before_anything_runs(alias):
    d = engine()
    d.sql("SELECT x.a FROM t(a, b, c) AS x", "r")
    with pytest.raises(RuntimeError, match="Alias"):
        d.sql("SELECT x.b FROM t(a, b, c) AS x", alias)
    assert rows(d, "r") == [(1,), (1,), (2,), (3,)]


def test_alias_names_the_result_and_overwrite_replaces_it():
    d = engine()
    d.sql("SELECT x.a, x.b FROM t(a, b, c) AS x WHERE x.b > 6")
    assert rows(d, "query") == [(1, 10), (1, 20), (3, 7)]
    # The default overwrites "query": only the second result is left.
    d.sql("SELECT x.a, x.b FROM t(a, b, c) AS x WHERE x.a = 2")
    assert rows(d, "query") == [(2, 5)]
    d.sql("SELECT y.d, SUM(y.e) AS s FROM u(d, e) AS y GROUP BY y.d", "r")
    assert rows(d, "r") == [(1, 100), (2, 500)]
    # Without overwrite the rows are added to the existing predicate.
    d.sql("SELECT y.d, y.e FROM u(d, e) AS y WHERE y.d = 1", "r", False)
    assert rows(d, "r") == [(1, 100), (1, 100), (2, 500)]
    d.sql("SELECT y.d, y.e FROM u(d, e) AS y WHERE y.d = 1", "r", True)
    assert rows(d, "r") == [(1, 100)]


def test_helper_predicates_are_internal_and_never_touch_user_predicates():
    d = engine()
    # A user predicate named like the FROM subquery's alias and like a table alias.
    d.load_df(pd.DataFrame({"k": [42]}), "s")
    d.sql("SELECT s.k FROM (SELECT x.a AS k FROM t(a, b, c) AS x WHERE x.b > 6) AS s "
          "WHERE s.k IN (SELECT y.d FROM u(d, e) AS y)", "res")
    assert rows(d, "res") == [(1,), (1,)]
    assert rows(d, "s") == [(42,)]
    listed = d.get_output_predicates()
    assert ("res", 1) in listed and ("s", 1) in listed
    assert not any(name.startswith("#") for name, _ in listed)


def test_limit_zero_and_ordered_limits():
    d = engine()
    d.sql("SELECT x.a FROM t(a, b, c) AS x ORDER BY x.a LIMIT 0", "none")
    assert rows(d, "none") == []
    d.sql("SELECT x.b FROM t(a, b, c) AS x ORDER BY x.b DESC LIMIT 2", "top")
    assert rows(d, "top") == [(10,), (20,)]


def test_refusals_name_their_cause():
    d = engine()
    cases = [
        ("SELECT x.zz FROM t(a, b, c) AS x", "Column x.zz does not exist or is in conflict with other tables."),
        ("SELECT x.a FROM t(a, b, c) AS x WHERE x.c LIKE 'x' OR x.a = 1",
         "LIKE operator inside OR conditions is not supported"),
        ("SELECT x.a FROM nothere AS x", "Predicate 'nothere' not found in schema."),
    ]
    for query, message in cases:
        with pytest.raises(RuntimeError) as raised:
            d.sql(query)
        assert str(raised.value) == INCORRECT + "\n" + message
    # The db stays usable.
    d.sql("SELECT x.a FROM t(a, b, c) AS x WHERE x.a = 3")
    assert rows(d, "query") == [(3,)]


TOKENS = ["SELECT", "FROM", "WHERE", "GROUP", "BY", "ORDER", "LIMIT", "AS", "AND", "OR", "NOT", "IN", "IS",
          "NULL", "LIKE", "COUNT", "SUM", "MIN", "MAX", "AVG", "COPY", "TO", "ASC", "DESC", "(", ")", ",", "*",
          "+", "-", "/", "=", "!=", "<", ">", "<=", ">=", ";", ".", "x", "y", "a", "b", "c", "d", "e", "t",
          "u", "t(a, b, c)", "u(d, e)", "t/3", "x.a", "x.b", "x.c", "y.d", "y.e", "1", "0", "2000", "'x'",
          "'a%'", "'out.csv'", "&read_csv('nothere.csv';)", "&nosuch(1;)", "'nothere.parquet'"]


def mutations(rng, query):
    tokens = query.format(T="t(a, b, c)", U="u(d, e)").split(" ")
    for _ in range(rng.randrange(1, 4)):
        position = rng.randrange(len(tokens))
        action = rng.randrange(4)
        if action == 0 and len(tokens) > 1:
            del tokens[position]
        elif action == 1:
            tokens.insert(position, rng.choice(TOKENS))
        elif action == 2:
            tokens[position] = rng.choice(TOKENS)
        else:
            other = rng.randrange(len(tokens))
            tokens[position], tokens[other] = tokens[other], tokens[position]
    return " ".join(tokens)


@pytest.mark.parametrize("seed", range(3))
def test_random_and_mutated_queries_only_raise_engine_errors(seed):
    """Whatever the text, the call returns or raises the engine's RuntimeError: never another
    exception, a crash or a hang."""
    rng = random.Random(seed)
    d = engine()
    texts = [" ".join(rng.choice(TOKENS) for _ in range(rng.randrange(1, 16))) for _ in range(150)]
    texts += ["SELECT " + " ".join(rng.choice(TOKENS) for _ in range(rng.randrange(1, 12))) for _ in range(150)]
    texts += [mutations(rng, rng.choice(QUERIES)) for _ in range(300)]
    accepted = 0
    for text in texts:
        try:
            d.sql(text)
            accepted += 1
        except RuntimeError:
            pass
    # Some mutations leave a valid query, and it still runs.
    assert accepted > 0
    d.sql("SELECT x.a FROM t(a, b, c) AS x WHERE x.a = 2")
    assert rows(d, "query") == [(2,)]


def test_copy_to_writes_the_result_and_keeps_no_predicate(tmp_path):
    d = engine()
    target = tmp_path / "out.csv"
    d.sql(f"COPY (SELECT x.a, x.b AS bee FROM t(a, b, c) AS x WHERE x.b > 6) TO '{target}' (header=1)")
    lines = []
    for written in sorted(target.rglob("*.csv")) if target.is_dir() else [target]:
        text = written.read_text().splitlines()
        assert text[0] == "a,bee"
        lines += text[1:]
    assert sorted(lines) == ["1,10", "1,20", "3,7"]
    # The exported result is internal: only the loaded tables are listed.
    assert sorted(d.get_output_predicates()) == [("t", 3), ("u", 2)]


def test_csv_and_parquet_files_serve_as_from_tables(tmp_path):
    d = engine()
    d.run(f'&write_parquet("{tmp_path}/t.parquet"; single_file=1; A, B) :- t(A, B, C).'
          f'&write_csv("{tmp_path}/t.csv"; single_file=1; A, B) :- t(A, B, C).')
    for name in ("t.parquet", "t.csv"):
        d.sql(f"SELECT x.A, SUM(x.B) AS s FROM '{tmp_path}/{name}' AS x WHERE x.A > 1 GROUP BY x.A")
        assert rows(d, "query") == [(2, 5), (3, 7)], name
