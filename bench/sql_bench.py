#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/sql_bench.py [--rows 10000000] [--dimension 100000] [--repeat 3]
                                        [--threads 1,15] [--timeout 600] [--module-dir DIR]

The cost of the SQL front end: each workload runs once as a query through db.sql and once as
the same work written by hand as Datalog through db.run, on the same loaded data in the same
child process; the best of --repeat runs of each is kept. Workloads over a seeded DataFrame
p(k, v) of --rows rows (k in [0, dimension), v in [0, 1000)) and q(k, w) of --dimension rows:
    group_by  SELECT x.k, SUM(x.v) AS s FROM p(k, v) AS x GROUP BY x.k
              r(K,S) :- S = #sum{V,#ID ; K : p(K,V)}.
    join      SELECT x.k, x.v, y.w FROM p(k, v) AS x, q(k, w) AS y WHERE x.k = y.k AND x.v < 500
              r(K,V,W) :- p(K,V), q(K,W), V < 500.
One line per case: workload, rows, threads, SQL and Datalog seconds, result rows of each, and
the SQL overhead over the hand-written rules in percent.
"""

import json
import pathlib

import bench_runner

SEED = 20261218
WORKLOADS = {
    "group_by": ("SELECT x.k, SUM(x.v) AS s FROM p(k, v) AS x GROUP BY x.k",
                 "r(K,S) :- S = #sum{V,#ID ; K : p(K,V)}.\nr(K,S)?\n"),
    "join": ("SELECT x.k, x.v, y.w FROM p(k, v) AS x, q(k, w) AS y WHERE x.k = y.k AND x.v < 500",
             "r(K,V,W) :- p(K,V), q(K,W), V < 500.\nr(K,V,W)?\n"),
}


def frames(rows, dimension):
    import numpy as np
    import pandas as pd
    rng = np.random.default_rng(SEED)
    p = pd.DataFrame({"k": rng.integers(0, dimension, rows, dtype=np.int64),
                      "v": rng.integers(0, 1000, rows, dtype=np.int64)})
    q = pd.DataFrame({"k": np.arange(dimension, dtype=np.int64),
                      "w": rng.integers(0, 1000, dimension, dtype=np.int64)})
    return p, q


def drop_results(db):
    for name, arity in db.get_output_predicates():
        if name in ("r", "s"):
            db.remove_table(name, arity)


def child(case, module_dir):
    orvlog = bench_runner.import_engine(module_dir)
    p, q = frames(case["rows"], case["dimension"])
    db = orvlog.db({"-t": str(case["threads"])})
    db.load_df(p, "p")
    db.load_df(q, "q")
    query, rules = WORKLOADS[case["workload"]]
    sql_s = datalog_s = float("inf")
    for _ in range(case["repeat"]):
        # Each run starts without the previous result, removed outside the timed call.
        drop_results(db)
        _, seconds = bench_runner.timed(lambda: db.sql(query, "s", False))
        sql_s = min(sql_s, seconds)
        sql_rows = len(db.get_table("s"))
        _, seconds = bench_runner.timed(lambda: db.run(rules))
        datalog_s = min(datalog_s, seconds)
        datalog_rows = len(db.get_table("r"))
    bench_runner.report({"sql_s": sql_s, "datalog_s": datalog_s, "sql_rows": sql_rows, "datalog_rows": datalog_rows})


def main():
    def add_options(parser):
        parser.add_argument("--dimension", type=int, default=100_000)
        parser.add_argument("--repeat", type=int, default=3)

    args = bench_runner.parse_arguments(__doc__, add_options)
    if args.child:
        child(json.loads(args.child), args.module_dir)
        return
    print(f"{'workload':>9} {'rows':>10} {'thr':>3} {'sql_s':>7} {'dl_s':>7} {'sql_rows':>9} {'dl_rows':>9} overhead")
    for workload in WORKLOADS:
        for threads in (int(t) for t in args.threads.split(",")):
            case = {"rows": args.rows, "dimension": args.dimension, "threads": threads, "workload": workload,
                    "repeat": args.repeat}
            figures, failure = bench_runner.run_child(pathlib.Path(__file__), case, args.module_dir, args.timeout)
            head = f"{workload:>9} {args.rows:>10} {threads:>3}"
            if failure:
                print(f"{head} FAILED: {failure}", flush=True)
                continue
            overhead = 100.0 * (figures["sql_s"] / figures["datalog_s"] - 1.0)
            print(f"{head} {figures['sql_s']:7.3f} {figures['datalog_s']:7.3f} {figures['sql_rows']:>9} "
                  f"{figures['datalog_rows']:>9} {overhead:+7.1f}%", flush=True)


if __name__ == "__main__":
    main()
