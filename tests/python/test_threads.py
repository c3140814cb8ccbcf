import threading
import time

from helpers import db, run_isolated


def test_evaluation_releases_the_interpreter_lock():
    d = db(threads=2)
    program = "r(0..3000000).\nq(X,Y) :- r(X), Y = X * 2.\n"
    worker = threading.Thread(target=d.run, args=(program,))
    ticks = 0
    started = time.monotonic()
    worker.start()
    while worker.is_alive():
        ticks += 1
    elapsed = time.monotonic() - started
    worker.join()
    assert len(d.get_table("q")) == 3000001
    # With the lock held by the evaluation this loop could not advance while it ran.
    assert elapsed < 0.05 or ticks > 1000, (ticks, elapsed)


def test_one_db_shared_by_two_threads_in_a_fresh_interpreter():
    result = run_isolated("""
        import threading, orvlog, pandas as pd
        d = orvlog.db({"-a": "", "-t": "4"})
        d.run("seed(0).")
        handle = d.get_table("seed")
        errors = []

        def writer(base):
            try:
                for i in range(200):
                    d.run(f"w({base + i}).\\nv(X,Y) :- w(X), Y = X + 1.\\n")
            except Exception as e:
                errors.append(repr(e))

        def reader():
            try:
                for _ in range(300):
                    len(handle)
                    handle.tuples()
                    d.get_output_predicates()
                    try:
                        d.get_table("w").to_df()
                    except RuntimeError as e:
                        assert "Predicate not found" in str(e)
            except Exception as e:
                errors.append(repr(e))

        def loader():
            try:
                for i in range(20):
                    d.load_df(pd.DataFrame({"a": range(5000)}), f"df{i}")
                    assert len(d.get_table(f"df{i}")) == 5000
            except Exception as e:
                errors.append(repr(e))

        threads = [threading.Thread(target=writer, args=(0,)), threading.Thread(target=writer, args=(1000,)),
                   threading.Thread(target=reader), threading.Thread(target=reader), threading.Thread(target=loader)]
        for t in threads: t.start()
        for t in threads: t.join()
        print("errors", errors)
        print("rows", len(d.get_table("w")))
    """)
    assert result.returncode == 0, result.stderr[-2000:]
    assert "errors []" in result.stdout
    assert "rows 400" in result.stdout


def test_separate_dbs_in_parallel_threads():
    results = {}

    def work(k):
        d = db(threads=2)
        d.run(f"r(0..{20000 + k}).\nq(X) :- r(X), X > 9.\n")
        results[k] = len(d.get_table("q"))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == {k: 20000 + k - 9 for k in range(4)}
