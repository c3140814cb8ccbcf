#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/parquet_bench.py [--rows 10000000] [--threads 1,15] [--timeout 600]
                                            [--codecs UNCOMPRESSED,SNAPPY,GZIP,ZSTD]
                                            [--workdir /tmp/orvlog_bench] [--module-dir DIR]

Parquet writing and reading through the module (default module: build/src/python). A seeded table
of 4 columns (a: row id, b: random 64-bit integer, c: random double, d: short random string) is
loaded from pandas (not timed); for every codec and thread count one child process times
    &write_parquet("<dir>"; codec='<codec>'; A,B,C,D) :- t(A,B,C,D).
and another times
    p(A,B,C,D) :- &read_parquet("<dir>";;A,B,C,D).
over the files just written, and checks that the rows read back are the rows written (count and
an order-independent checksum). As a reference, the independent Parquet reader of the
interoperability tests (node, single-threaded, installed by scripts/test.sh into
build/parquet_interop) decodes the same files when it is present. One line per case: seconds,
rows per second, and the read time's ratio to the reference.
"""

import json
import os
import pathlib
import shutil
import subprocess

import bench_runner

SEED = 20261218
ROOT = pathlib.Path(__file__).resolve().parents[1]
INTEROP = ROOT / "tests" / "python" / "parquet_interop.mjs"
MODULES = ROOT / "build" / "parquet_interop" / "node_modules"


def table(rows):
    import numpy as np
    import pandas as pd
    rng = np.random.default_rng(SEED)
    return pd.DataFrame({
        "a": np.arange(rows, dtype=np.int64),
        "b": rng.integers(-10**15, 10**15, rows, dtype=np.int64),
        "c": rng.standard_normal(rows),
        "d": "s" + pd.Series(rng.integers(0, 10**6, rows)).astype(str),
    })


def checksum(df):
    """Row count and the sum of per-row hashes (mod 2**64): equal for equal multisets of rows."""
    import pandas as pd
    df = df.set_axis(["a", "b", "c", "d"], axis=1)
    hashes = pd.util.hash_pandas_object(df, index=False).to_numpy()
    return {"rows": len(df), "hash_sum": str(int(hashes.sum(dtype="uint64")))}


def child(case, module_dir):
    orvlog = bench_runner.import_engine(module_dir)
    db = orvlog.db({"-t": str(case["threads"])})
    if case["step"] == "write":
        source = table(case["rows"])
        db.load_df(source, "t")
        program = f"&write_parquet(\"{case['dir']}\"; codec='{case['codec']}'; A,B,C,D) :- t(A,B,C,D).\n"
        _, seconds = bench_runner.timed(lambda: db.run(program))
        bench_runner.report({"seconds": seconds, **checksum(source)})
        return
    program = f"p(A,B,C,D) :- &read_parquet(\"{case['dir']}\";;A,B,C,D).\np(A,B,C,D)?\n"
    _, seconds = bench_runner.timed(lambda: db.run(program))
    bench_runner.report({"seconds": seconds, **checksum(db.get_table("p", 4).to_df())})


def reference_read(directory):
    if shutil.which("node") is None or not (MODULES / "parquet-wasm").is_dir():
        return None
    files = sorted(str(p) for p in pathlib.Path(directory).glob("*.parquet"))
    env = dict(os.environ, PARQUET_INTEROP_MODULES=str(MODULES.resolve()))
    done = subprocess.run(["node", "--max-old-space-size=16384", str(INTEROP), "count", *files], env=env,
                          capture_output=True, text=True)
    return json.loads(done.stdout) if done.returncode == 0 else None


def main():
    def add_options(parser):
        parser.add_argument("--workdir", default="/tmp/orvlog_bench")
        parser.add_argument("--codecs", default="UNCOMPRESSED,SNAPPY,GZIP,ZSTD")

    args = bench_runner.parse_arguments(__doc__, add_options)
    if args.child:
        child(json.loads(args.child), args.module_dir)
        return
    print(f"table: {args.rows} rows x 4 columns (int64, int64, double, string)")
    print(f"{'codec':>12} {'thr':>3} {'step':>5} {'seconds':>8} {'rows/s':>13} {'MB':>7} {'vs ref':>7} same rows")
    for codec in args.codecs.split(","):
        for threads in (int(t) for t in args.threads.split(",")):
            directory = pathlib.Path(args.workdir) / f"parquet_{args.rows}_{codec}_{threads}"
            shutil.rmtree(directory, ignore_errors=True)
            case = {"rows": args.rows, "codec": codec, "threads": threads, "dir": str(directory)}
            written, failure = bench_runner.run_child(pathlib.Path(__file__), {**case, "step": "write"},
                                                      args.module_dir, args.timeout)
            if failure:
                print(f"{codec:>12} {threads:>3} write FAILED: {failure}", flush=True)
                continue
            size = sum(p.stat().st_size for p in directory.glob("*.parquet")) / 1e6
            print(f"{codec:>12} {threads:>3} write {written['seconds']:8.3f} "
                  f"{bench_runner.rate(args.rows, written['seconds']):>13} {size:7.1f}", flush=True)
            read, failure = bench_runner.run_child(pathlib.Path(__file__), {**case, "step": "read"},
                                                   args.module_dir, args.timeout)
            if failure:
                print(f"{codec:>12} {threads:>3}  read FAILED: {failure}", flush=True)
                continue
            reference = reference_read(directory) if threads == 1 or threads == int(args.threads.split(",")[-1]) else None
            ratio = f"{reference['seconds'] / read['seconds']:6.2f}x" if reference else f"{'-':>7}"
            same = (read["rows"], read["hash_sum"]) == (written["rows"], written["hash_sum"])
            print(f"{codec:>12} {threads:>3}  read {read['seconds']:8.3f} "
                  f"{bench_runner.rate(args.rows, read['seconds']):>13} {size:7.1f} {ratio} {'yes' if same else 'NO'}",
                  flush=True)
            if reference:
                print(f"{codec:>12} {'':>3}   ref {reference['seconds']:8.3f} "
                      f"{bench_runner.rate(reference['rows'], reference['seconds']):>13} (independent reader, 1 thread)",
                      flush=True)
            shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
