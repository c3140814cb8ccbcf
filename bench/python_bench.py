#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/python_bench.py [--rows 10000000] [--threads 1,15] [--timeout 600]
                                           [--module-dir DIR]

The three steps of a Python round trip through the module (default module: build/src/python), each
timed on its own: load_df of a seeded 4-column int64 DataFrame p(I,G,X,Y) (I a unique row id, Y a
random row id, G and X random values), a run of one join rule over it
    j(I,X,Z) :- p(I,G,X,Y), p(Y,H,Z,W).
(every row meets exactly the row its Y names, so the join derives as many rows as it reads), and
to_df of the joined predicate. The result is checked against numpy (Z must be X of row Y). In the
same child pandas (one thread) does the same work on the same data: df.copy() for each transfer of
the columns (load_df and to_df, the copy of the joined frame for the latter) and df.merge for the
join. One line per thread count: seconds and rows per second of each step, the ratio of each
step's rate to pandas', and whether the result agrees.
"""

import json
import pathlib

import bench_runner

SEED = 20261217
JOIN = "j(I,X,Z) :- p(I,G,X,Y), p(Y,H,Z,W).\nj(I,X,Z)?\n"


def frame(rows):
    import numpy as np
    import pandas as pd
    rng = np.random.default_rng(SEED)
    return pd.DataFrame({
        "i": np.arange(rows, dtype=np.int64),
        "g": rng.integers(0, 1000, rows, dtype=np.int64),
        "x": rng.integers(-2**40, 2**40, rows, dtype=np.int64),
        "y": rng.integers(0, rows, rows, dtype=np.int64),
    })


def child(case, module_dir):
    orvlog = bench_runner.import_engine(module_dir)
    df = frame(case["rows"])
    db = orvlog.db({"-t": str(case["threads"])})
    _, load_s = bench_runner.timed(lambda: db.load_df(df, "p"))
    _, join_s = bench_runner.timed(lambda: db.run(JOIN))
    table = db.get_table("j", 3)
    result, to_df_s = bench_runner.timed(table.to_df)
    _, pandas_load_s = bench_runner.timed(df.copy)
    joined, pandas_join_s = bench_runner.timed(
        lambda: df[["i", "x", "y"]].merge(df[["i", "x"]], left_on="y", right_on="i", suffixes=("", "_z")))
    _, pandas_to_df_s = bench_runner.timed(joined.copy)
    result = result.sort_values("COL_0", ignore_index=True)
    x = df["x"].to_numpy()
    agrees = (len(result) == len(df) and (result["COL_0"].to_numpy() == df["i"].to_numpy()).all()
              and (result["COL_1"].to_numpy() == x).all()
              and (result["COL_2"].to_numpy() == x[df["y"].to_numpy()]).all())
    bench_runner.report({"load_s": load_s, "join_s": join_s, "to_df_s": to_df_s, "out_rows": len(result),
                         "pandas_load_s": pandas_load_s, "pandas_join_s": pandas_join_s,
                         "pandas_to_df_s": pandas_to_df_s, "agrees": bool(agrees)})


def main():
    args = bench_runner.parse_arguments(__doc__)
    if args.child:
        child(json.loads(args.child), args.module_dir)
        return
    print(f"{'rows':>10} {'thr':>3} {'load_s':>7} {'load rows/s':>13} {'vs pandas':>9} {'join_s':>7} "
          f"{'join out rows/s':>15} {'vs pandas':>9} {'to_df_s':>7} {'to_df rows/s':>13} {'vs pandas':>9} result")
    for threads in (int(t) for t in args.threads.split(",")):
        case = {"rows": args.rows, "threads": threads}
        figures, failure = bench_runner.run_child(pathlib.Path(__file__), case, args.module_dir, args.timeout)
        head = f"{args.rows:>10} {threads:>3}"
        if failure:
            print(f"{head} FAILED: {failure}", flush=True)
            continue
        out = figures["out_rows"]
        verdict = "agrees" if figures["agrees"] else f"MISMATCH ({out} rows)"
        print(f"{head} {figures['load_s']:7.3f} {bench_runner.rate(args.rows, figures['load_s']):>13} "
              f"{bench_runner.ratio(figures['pandas_load_s'], figures['load_s']):>9} "
              f"{figures['join_s']:7.3f} {bench_runner.rate(out, figures['join_s']):>15} "
              f"{bench_runner.ratio(figures['pandas_join_s'], figures['join_s']):>9} "
              f"{figures['to_df_s']:7.3f} {bench_runner.rate(out, figures['to_df_s']):>13} "
              f"{bench_runner.ratio(figures['pandas_to_df_s'], figures['to_df_s']):>9} {verdict}", flush=True)
        print(f"{'':>14} pandas: copy {figures['pandas_load_s']:.3f} s, merge {figures['pandas_join_s']:.3f} s, "
              f"copy of the joined frame {figures['pandas_to_df_s']:.3f} s", flush=True)


if __name__ == "__main__":
    main()
