#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/aggregate_bench.py [--rows 10000000] [--groups 100,1000000]
                                              [--threads 1,15] [--timeout 600] [--module-dir DIR]
                                              [--sets]

Grouped #sum and #count through the Python module (default module: build/src/python). Each case
builds a seeded DataFrame p(I,G,X) with a unique row id I, a group G drawn uniformly from the
groups and a value X in [0,1000), loads it with load_df (timed apart), and then times one run
holding only the aggregate rule, so the figure is the aggregate alone:
    s(G,S) :- S = #sum{X, I ; G : p(I,G,X)}.      c(G,N) :- N = #count{I ; G : p(I,G,X)}.
The row id keeps every input row a distinct element of the aggregate. With --sets the engine runs
with "-d" (every predicate a set): p is then a set whose columns all reach #sum's element tuple
and group, so #sum needs no distinct step, while #count (X outside its tuple) keeps it. The result is checked
against numpy per group. In the same child, pandas (one thread) computes the same groups from the
same DataFrame, df.groupby("g")["x"].sum() or ["i"].count(). One line per case: rows, groups,
threads, aggregate, load and aggregate seconds, aggregated rows per second, pandas seconds and rows
per second, the ratio of the engine's rate to pandas', and whether the groups agree.
"""

import json
import pathlib

import bench_runner

SEED = 20261217
VALUE_RANGE = 1000
RULES = {
    "sum": "s(G,S) :- S = #sum{X, I ; G : p(I,G,X)}.\ns(G,S)?\n",
    "count": "s(G,N) :- N = #count{I ; G : p(I,G,X)}.\ns(G,N)?\n",
}


def frame(rows, groups):
    import numpy as np
    import pandas as pd
    rng = np.random.default_rng(SEED)
    return pd.DataFrame({
        "i": np.arange(rows, dtype=np.int64),
        "g": rng.integers(0, groups, rows, dtype=np.int64),
        "x": rng.integers(0, VALUE_RANGE, rows, dtype=np.int64),
    })


def expected(df, groups, aggregate):
    import numpy as np
    counts = np.bincount(df["g"].to_numpy(), minlength=groups)
    present = np.nonzero(counts)[0]
    if aggregate == "count":
        return present, counts[present]
    sums = np.bincount(df["g"].to_numpy(), weights=df["x"].to_numpy(), minlength=groups)
    return present, sums[present].astype(np.int64)


def pandas_aggregate(df, aggregate):
    if aggregate == "count":
        return df.groupby("g")["i"].count()
    return df.groupby("g")["x"].sum()


def child(case, module_dir):
    orvlog = bench_runner.import_engine(module_dir)
    df = frame(case["rows"], case["groups"])
    flags = {"-t": str(case["threads"])}
    if case["sets"]:
        flags["-d"] = ""
    db = orvlog.db(flags)
    _, load_s = bench_runner.timed(lambda: db.load_df(df, "p"))
    _, aggregate_s = bench_runner.timed(lambda: db.run(RULES[case["aggregate"]]))
    result = db.get_table("s", 2).to_df().sort_values("COL_0", ignore_index=True)
    keys, values = expected(df, case["groups"], case["aggregate"])
    _, pandas_s = bench_runner.timed(lambda: pandas_aggregate(df, case["aggregate"]))
    agrees = (len(result) == len(keys) and (result["COL_0"].to_numpy() == keys).all()
              and (result["COL_1"].to_numpy() == values).all())
    bench_runner.report({"load_s": load_s, "aggregate_s": aggregate_s, "pandas_s": pandas_s,
                         "result_groups": len(result), "agrees": bool(agrees)})


def main():
    def add_options(parser):
        parser.add_argument("--groups", default="100,1000000")
        parser.add_argument("--sets", action="store_true", help="run the engine with -d")

    args = bench_runner.parse_arguments(__doc__, add_options)
    if args.child:
        child(json.loads(args.child), args.module_dir)
        return
    if args.sets:
        print("every predicate a set (-d)")
    print(f"{'rows':>10} {'groups':>8} {'thr':>3} {'agg':>5} {'load_s':>7} {'agg_s':>7} {'rows/s':>14} "
          f"{'pandas_s':>8} {'pandas rows/s':>14} {'vs pandas':>9} result")
    for groups in (int(g) for g in args.groups.split(",")):
        for threads in (int(t) for t in args.threads.split(",")):
            for aggregate in RULES:
                case = {"rows": args.rows, "groups": groups, "threads": threads, "aggregate": aggregate,
                        "sets": args.sets}
                figures, failure = bench_runner.run_child(pathlib.Path(__file__), case, args.module_dir,
                                                          args.timeout)
                head = f"{args.rows:>10} {groups:>8} {threads:>3} {aggregate:>5}"
                if failure:
                    print(f"{head} FAILED: {failure}", flush=True)
                    continue
                verdict = "groups agree" if figures["agrees"] else f"MISMATCH ({figures['result_groups']} groups)"
                print(f"{head} {figures['load_s']:7.3f} {figures['aggregate_s']:7.3f} "
                      f"{bench_runner.rate(args.rows, figures['aggregate_s']):>14} {figures['pandas_s']:8.3f} "
                      f"{bench_runner.rate(args.rows, figures['pandas_s']):>14} "
                      f"{bench_runner.ratio(figures['pandas_s'], figures['aggregate_s']):>9} {verdict}", flush=True)


if __name__ == "__main__":
    main()
