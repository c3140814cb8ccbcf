#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/csv_bench.py [--rows 10000000] [--threads 1,15] [--timeout 600]
                                        [--workdir /tmp/orvlog_bench] [--module-dir DIR]

CSV reading through the module (default module: build/src/python) beside pandas.read_csv. A seeded
CSV file of 4 columns (a: row id, b: random 64-bit integer, c: random decimal with three places,
d: short random string) is written once under the work directory and reused while it exists. Each
read runs in its own child process after the file is in the page cache; the orvlog figure times
one run of
    p(A,B,C,D) :- &read_csv("<file>";;A,B,C,D).
at each thread count, the pandas figure times pandas.read_csv of the same file. Every reader's rows
are fetched as a DataFrame and reduced to an order-independent checksum (row count and the wrapping
sum of per-row hashes), so the thread counts are compared as multisets of rows; the comparison with
pandas is printed too. One line per reader: seconds, rows per second, ratio to pandas, checksum.
"""

import json
import pathlib

import bench_runner

SEED = 20261217
READ = '&read_csv("{path}";;A,B,C,D)'


def csv_path(workdir, rows):
    return pathlib.Path(workdir) / f"bench_{rows}_{SEED}.csv"


def write_csv(path, rows):
    import numpy as np
    import pandas as pd
    rng = np.random.default_rng(SEED)
    df = pd.DataFrame({
        "a": np.arange(rows, dtype=np.int64),
        "b": rng.integers(-10**15, 10**15, rows, dtype=np.int64),
        "c": rng.integers(-10**9, 10**9, rows, dtype=np.int64) / 1000,
        "d": "s" + pd.Series(rng.integers(0, 10**6, rows)).astype(str),
    })
    path.parent.mkdir(parents=True, exist_ok=True)
    partial = path.with_suffix(".partial")
    df.to_csv(partial, index=False)
    partial.rename(path)


def checksum(df):
    """Row count and the sum of per-row hashes (mod 2**64): equal for equal multisets of rows."""
    import pandas as pd
    df = df.set_axis(["a", "b", "c", "d"], axis=1)
    hashes = pd.util.hash_pandas_object(df, index=False).to_numpy()
    return {"rows": len(df), "hash_sum": str(int(hashes.sum(dtype="uint64"))),
            "dtypes": [str(t) for t in df.dtypes]}


def child(case, module_dir):
    if case["reader"] == "pandas":
        import pandas as pd
        df, read_s = bench_runner.timed(lambda: pd.read_csv(case["path"]))
    else:
        orvlog = bench_runner.import_engine(module_dir)
        db = orvlog.db({"-t": str(case["threads"])})
        program = "p(A,B,C,D) :- " + READ.format(path=case["path"]) + ".\np(A,B,C,D)?\n"
        _, read_s = bench_runner.timed(lambda: db.run(program))
        df = db.get_table("p", 4).to_df()
    bench_runner.report({"read_s": read_s, **checksum(df)})


def main():
    def add_options(parser):
        parser.add_argument("--workdir", default="/tmp/orvlog_bench")

    args = bench_runner.parse_arguments(__doc__, add_options)
    if args.child:
        child(json.loads(args.child), args.module_dir)
        return
    path = csv_path(args.workdir, args.rows)
    if not path.exists():
        write_csv(path, args.rows)
    with open(path, "rb") as warm:
        while warm.read(1 << 24):
            pass
    print(f"file {path}: {args.rows} rows, {path.stat().st_size / 1e6:.1f} MB")
    readers = [("pandas", 1)] + [("orvlog", int(t)) for t in args.threads.split(",")]
    results = {}
    print(f"{'reader':>7} {'thr':>3} {'read_s':>7} {'rows/s':>13} {'vs pandas':>9} {'rows':>10} checksum")
    for reader, threads in readers:
        case = {"reader": reader, "threads": threads, "path": str(path)}
        figures, failure = bench_runner.run_child(pathlib.Path(__file__), case, args.module_dir, args.timeout)
        head = f"{reader:>7} {threads:>3}"
        if failure:
            print(f"{head} FAILED: {failure}", flush=True)
            continue
        results[(reader, threads)] = figures
        pandas = results.get(("pandas", 1))
        ratio = f"{pandas['read_s'] / figures['read_s']:8.2f}x" if pandas else f"{'-':>9}"
        print(f"{head} {figures['read_s']:7.3f} {bench_runner.rate(args.rows, figures['read_s']):>13} {ratio} "
              f"{figures['rows']:>10} {figures['hash_sum']} {','.join(figures['dtypes'])}", flush=True)
    engine_runs = [key for key in results if key[0] == "orvlog"]
    sums = {key: (results[key]["rows"], results[key]["hash_sum"]) for key in results}
    if len(engine_runs) >= 2:
        same = len({sums[key] for key in engine_runs}) == 1
        print(f"orvlog thread counts {','.join(str(t) for _, t in engine_runs)} give the same rows: "
              f"{'yes' if same else 'NO'}")
    else:
        print("orvlog thread counts not compared: fewer than two reads finished")
    for key in engine_runs:
        if ("pandas", 1) in sums:
            print(f"orvlog {key[1]} threads matches pandas rows: {'yes' if sums[key] == sums[('pandas', 1)] else 'no'}")


if __name__ == "__main__":
    main()
