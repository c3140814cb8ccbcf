import inspect
import pathlib

import pytest

import orvlog
from helpers import db, run_isolated


def test_module_and_class_docstrings():
    assert orvlog.__doc__ == "Orvane Datalog analytics engine Python bindings"
    assert orvlog.db.__doc__.startswith("Orvane Datalog/SQL analytics engine.\n\nInstantiate with")
    assert orvlog.PredicateTable.__doc__ == (
        "Represents the result of a predicate query.\n\nCall tuples() to materialize and retrieve the rows.")
    docs = {
        "run": "Run a Datalog/SQL program given as a string.",
        "run_file": "Run a program from a file.",
        "get_output_predicates": "Return list of (name, arity) tuples for non-internal predicates.",
    }
    for name, text in docs.items():
        assert text in getattr(orvlog.db, name).__doc__
    assert "Boolean flags (like --distinct, --print-all) use an empty string as value." in orvlog.db.__init__.__doc__
    assert "without executing them" in orvlog.db.explain.__doc__
    assert "overwrite" in orvlog.db.sql.__doc__
    assert "lowercase letter [a-z]" in orvlog.db.load_df.__doc__
    assert "Raises RuntimeError" in orvlog.db.remove_table.__doc__
    assert "Call .tuples()" in orvlog.db.get_table.__doc__
    assert orvlog.PredicateTable.tuples.__doc__.endswith("Materialize and return the rows as a list of tuples.\n")
    assert "pandas dataframe" in orvlog.PredicateTable.to_df.__doc__


def test_defaults_and_keywords():
    d = orvlog.db()
    d.run(program="p(1). p(X)?")
    assert d.get_table(name="p").arity == 1
    assert d.get_table("p", arity=1).name == "p"
    d.remove_table(name="p", arity=1)
    with pytest.raises(TypeError):
        d.remove_table("p")
    with pytest.raises(TypeError):
        orvlog.db({"-t": 4})


@pytest.mark.parametrize("args, message", [
    ({"--no-such-flag": ""}, "--no-such-flag"),
    ({"-t": ""}, "-t"),
    ({"-t": "zero"}, "zero"),
    ({"-t": "0"}, "between 1 and 1024"),
    ({"-t": "-1"}, "between 1 and 1024"),
    ({"-t": "100000"}, "between 1 and 1024"),
])
def test_refused_flags_raise_value_error_with_parser_message(args, message):
    with pytest.raises(ValueError, match=message):
        orvlog.db(args)


def test_accepted_flags():
    d = orvlog.db({"-t": "4", "-d": "", "-a": "", "-p": ""})
    d.run("e(1). e(1). e(2). p(X) :- e(X). p(X) :- e(X).")
    assert sorted(d.get_table("p").tuples()) == [(1,), (2,)]


def test_query_marks_decide_what_stays():
    plain = orvlog.db()
    plain.run("p(1). p(2). q(X) :- p(X). q(X)?")
    assert plain.get_output_predicates() == [("q", 1)]
    with pytest.raises(RuntimeError, match="^Predicate not found: p$"):
        plain.get_table("p")

    every = db()
    every.run("p(1). p(2).")
    assert sorted(every.get_table("p").tuples()) == [(1,), (2,)]
    with pytest.raises(RuntimeError, match="^Predicate not found: p/2$"):
        every.get_table("p", 2)
    with pytest.raises(RuntimeError, match="^Predicate not found: q$"):
        every.get_table("q")


def test_catalogue_hides_internal_predicates():
    d = orvlog.db()
    assert d.get_output_predicates() == []
    with pytest.raises(RuntimeError, match="^Predicate not found: #FASO$"):
        d.get_table("#FASO")


def test_one_name_with_two_arities():
    d = db()
    d.run("p(1). p(1,2).")
    assert sorted(d.get_output_predicates()) == [("p", 1), ("p", 2)]
    assert d.get_table("p", 2).tuples() == [(1, 2)]
    assert d.get_table("p").arity in (1, 2)
    d.remove_table("p", 1)
    assert d.get_output_predicates() == [("p", 2)]


def test_remove_table_errors():
    d = db()
    with pytest.raises(ValueError, match="^arity must be >= 0$"):
        d.remove_table("p", -1)
    with pytest.raises(RuntimeError, match="^Predicate not found: p/1$"):
        d.remove_table("p", 1)


def test_two_dbs_have_separate_schemas():
    first, second = db(), db()
    first.run("only(1).")
    assert first.get_table("only").tuples() == [(1,)]
    with pytest.raises(RuntimeError, match="Predicate not found: only"):
        second.get_table("only")


def test_rows_accumulate_across_runs():
    d = db()
    d.run("p(1).")
    d.run("p(2).")
    assert sorted(d.get_table("p").tuples()) == [(1,), (2,)]


def test_explain_returns_rules_and_keeps_facts():
    d = orvlog.db()
    assert d.explain("p(1). q(X) :- p(X).") == "q(X) :- p(X).\n"
    assert d.get_table("p").tuples() == [(1,)]


def test_engine_errors_reach_python_without_prefix(capfd):
    d = db()
    d.run("kept(1).")
    with pytest.raises(RuntimeError, match="^aborting due to parser errors.\n.*syntax error"):
        d.run("e(1).\np(X :- e(X).\n")
    assert "Error during parsing: aborting due to parser errors." in capfd.readouterr().err
    assert d.get_table("kept").tuples() == [(1,)]
    with pytest.raises(RuntimeError, match="unsafe rule"):
        d.run("e(1).\np(X) :- e(Y).\n")


def test_sql_raises_the_engine_error():
    d = db()
    for call in (lambda: d.sql("SELECT a FROM t"), lambda: d.sql("SELECT a FROM t", "r", False)):
        with pytest.raises(RuntimeError, match="^aborting due to incorrect sql.\nPredicate 't' not found in schema.$"):
            call()


def test_run_file(tmp_path, capfd):
    program = tmp_path / "closure.dl"
    program.write_text("e(1,2). e(2,3).\np(X,Y) :- e(X,Y).\np(X,Z) :- p(X,Y), e(Y,Z).\np(X,Y)?\n")
    d = orvlog.db({"-t": "2"})
    d.run_file(str(program))
    assert sorted(d.get_table("p").tuples()) == [(1, 2), (1, 3), (2, 3)]
    assert "p(1,3)." in capfd.readouterr().out
    with pytest.raises(RuntimeError, match="Can't open input"):
        d.run_file(str(tmp_path / "missing.dl"))
    with pytest.raises(ValueError, match="^filepath must not be empty$"):
        d.run_file("")


def test_signatures_show_defaults():
    text = orvlog.db.sql.__doc__
    assert "alias: str = ''" in text and "overwrite: bool = True" in text
    assert "arity: int = -1" in orvlog.db.get_table.__doc__
    assert "col_names: List[str] = []" in orvlog.PredicateTable.to_df.__doc__


def test_sigint_cancels_a_run_and_leaves_the_db_usable():
    # In a fresh interpreter: the interrupt must reach the main thread of that process only.
    process = run_isolated("""
        import os, signal, threading, time
        import orvlog
        d = orvlog.db({"-a": "", "-t": "4"})
        d.run("m(1). m(2).")
        threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT)).start()
        try:
            d.run("n(0). n(Y) :- n(X), Y = X + 1.")
            print("> finished")
        except KeyboardInterrupt:
            print("> interrupted")
        print(">", len(d.get_table("n", 1)), sorted(d.get_table("m").tuples()))
        d.run("k(X) :- m(X). n(X) :- m(X).")
        print(">", sorted(d.get_table("k").tuples()), len(d.get_table("n", 1)))
    """)
    assert process.returncode == 0, process.stderr
    # The engine's log shares standard output; the script's own lines start with "> ".
    lines = [line for line in process.stdout.splitlines() if line.startswith("> ")]
    assert lines == ["> interrupted", "> 0 [(1,), (2,)]", "> [(1,), (2,)] 2"]


def test_lexical_errors_name_the_character_and_line(tmp_path):
    d = orvlog.db()
    with pytest.raises(RuntimeError, match=r"line 2 : Lexical syntax error \(é\)"):
        d.run("p(1).\np(é).")
    with pytest.raises(RuntimeError, match=r"line 1 : Lexical syntax error \(U\+0000 in a string\)"):
        d.run('p("a\0b").')
    latin1 = tmp_path / "latin1.dl"
    latin1.write_bytes(b"p(\xe9).\n")
    with pytest.raises(RuntimeError, match=r"line 1 : Lexical syntax error \(byte 0xE9\)"):
        d.run_file(str(latin1))
