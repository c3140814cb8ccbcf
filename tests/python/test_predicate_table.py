import pytest

import orvlog
from helpers import db, run_isolated


@pytest.mark.parametrize("threads", [1, 8])
@pytest.mark.parametrize("rows", [0, 1, 4095, 4096, 4097, 100000])
def test_row_counts_through_rules(rows, threads):
    d = db(threads=threads)
    # r holds 0 .. rows; the rule keeps the first `rows` of them and derives a second column.
    d.run(f"r(0..{rows}).\nq(X,Y) :- r(X), X < {rows}, Y = X * 2.\n")
    table = d.get_table("q")
    assert len(table) == rows
    tuples = table.tuples()
    assert sorted(tuples) == [(x, 2 * x) for x in range(rows)]
    frame = table.to_df(["x", "y"])
    assert len(frame) == rows
    assert (frame["y"] == frame["x"] * 2).all()
    assert sorted(frame["x"].tolist()) == list(range(rows))


@pytest.mark.parametrize("threads", [1, 8])
def test_recursive_distinct_predicate_returns_every_row(threads):
    d = db(threads=threads)
    n = 3000
    d.run(f"e(0..{n}).\nnext(X,Y) :- e(X), Y = X + 1, Y <= {n}.\n"
          "reach(X) :- next(0, X).\nreach(Y) :- reach(X), next(X, Y).\n")
    table = d.get_table("reach")
    assert len(table) == n
    assert sorted(table.tuples()) == [(x,) for x in range(1, n + 1)]
    assert sorted(table.to_df()["COL_0"].tolist()) == list(range(1, n + 1))


def test_distinct_flag_reads_the_distinct_table():
    d = db("-d")
    d.run("e(0..2499). e(0..2499).\np(X) :- e(X).\n")
    assert len(d.get_table("e")) == 2500
    assert sorted(d.get_table("p").tuples()) == [(x,) for x in range(2500)]


def test_handle_sees_rows_added_later_and_pending_facts():
    d = db()
    d.explain("p(1).")
    table_after_explain = d.get_table("p")
    assert len(table_after_explain) == 1
    d.run("p(2).")
    assert sorted(table_after_explain.tuples()) == [(1,), (2,)]


def test_name_and_arity_are_read_only():
    d = db()
    d.run("p(1,2).")
    table = d.get_table("p")
    assert (table.name, table.arity) == ("p", 2)
    with pytest.raises(AttributeError):
        table.name = "q"
    with pytest.raises(AttributeError):
        table.arity = 1


def test_handle_after_remove_raises():
    d = db()
    d.run("p(1). p(2).")
    table = d.get_table("p")
    d.remove_table("p", 1)
    for call in (table.tuples, table.to_df, lambda: len(table)):
        with pytest.raises(RuntimeError, match="^Predicate not found: p/1$"):
            call()
    d.run("p(7).")
    assert table.tuples() == [(7,)]


def test_handle_after_end_of_run_deletion_raises():
    d = orvlog.db()
    d.explain("p(1).")
    table = d.get_table("p")
    d.run("q(1).")  # the run's end drops every internal predicate, p among them
    with pytest.raises(RuntimeError, match="^Predicate not found: p/1$"):
        table.tuples()


def test_use_after_remove_and_collected_db_in_a_fresh_interpreter():
    # Any read of freed storage would crash the child instead of printing.
    result = run_isolated("""
        import gc, orvlog
        d = orvlog.db({"-a": ""})
        d.run("r(0..20000).")
        t = d.get_table("r")
        d.remove_table("r", 1)
        for call in (t.tuples, t.to_df, lambda: len(t)):
            try:
                call()
            except RuntimeError as e:
                print("refused:", e)
        d.run("r(5).")
        keep = d.get_table("r")
        del d
        gc.collect()
        print("alive:", keep.tuples(), len(keep))
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.count("refused: Predicate not found: r/1") == 3
    assert "alive: [(5,)] 1" in result.stdout


def test_handle_after_overwriting_sql_raises():
    d = db()
    d.run("query(1). r(1). r(1,2).")
    query, r = d.get_table("query"), d.get_table("r", 1)
    # The query is refused, but the overwrite happens before it is translated.
    with pytest.raises(RuntimeError, match="^aborting due to incorrect sql.\nPredicate 't' not found in schema.$"):
        d.sql("SELECT a FROM t")
    with pytest.raises(RuntimeError, match="^Predicate not found: query/1$"):
        query.tuples()
    with pytest.raises(RuntimeError):
        d.sql("SELECT a FROM t", "r", False)
    assert r.tuples() == [(1,)]
