#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/recursion_bench.py [--cases NAME,...] [--threads 15] [--timeout 600]
                                              [--module-dir DIR] [--shared-bench DIR] [--workdir DIR]

Recursive workloads against the relational reference, measured in the same run. The graphs come
from the shared generator (gen_graph.py) and the reference is built from reference_tc.cpp (both in
--shared-bench, default ../shared/bench next to the repository). For every case and thread count
the engine runs in a child interpreter of its own: the edges are loaded with load_df, then db.run
of the program is timed; the reference evaluates the same workload right after it. One line per
case and thread count: engine and reference seconds, their ratio, the derived pairs (which must
agree), and the engine's bytes per derived pair (peak RSS minus RSS before the run). A last table
gives each case's speed-up from the fewest to the most threads measured.

The counter-loop case has no reference: it prints the engine's seconds and stored rows.
"""

import json
import os
import pathlib
import resource
import subprocess
import sys

import bench_runner

# The query keeps the derived predicate after the run, so that its rows can be counted.
CLOSURE = "tc(X,Y) :- e(X,Y).\ntc(X,Y) :- tc(X,Z), e(Z,Y).\ntc(X,Y)?\n"
SAME_GENERATION = "sg(X,Y) :- e(P,X), e(P,Y), X != Y.\nsg(X,Y) :- e(A,X), sg(A,B), e(B,Y).\nsg(X,Y)?\n"

COUNTER_LOOP = """loop(0,0,0,0).
loop(1,{n},Y,Z) :- loop(0,_,Y,Z).
loop(2,X,Y,50) :- loop(1,X,Y,_).
loop(3,X,10,Z) :- loop(0,_,_,Z), loop(1,X,_,_).
loop(7,X,Y,Z) :- loop(3,X,Y,Z), X <= Z, Z <= Y.
loop(4,X,Y,Z) :- loop(3,X,Y,Z), X > Z.
loop(4,X,Y,Z) :- loop(3,X,Y,Z), Z > Y.
loop(5,X,Y,T) :- loop(4,X,Y,Z), X > Z, T = Z + 1.
loop(5,X,T,Z) :- loop(4,X,Y,Z), Z > Y, Z <= Z, T = Y + 1.
loop(3,X,Y,Z) :- loop(5,X,Y,Z).
r :- loop(7,X,Y,Z), X = Z, Y = Z.
loop(A,B,C,D)?
"""

# Name: generator arguments, workload, derived predicate.
GRAPHS = {
    "rand10k": ["random", "--nodes", "10000", "--edges", "12000", "--seed", "3"],
    "g5k": ["gnp", "--nodes", "5000", "--p", "0.001", "--seed", "5"],
    "g10k": ["gnp", "--nodes", "10000", "--p", "0.001", "--seed", "10"],
    "chain2k": ["chain", "--nodes", "2000"],
}
CASES = {
    "tc_rand10k": ("rand10k", "tc"),
    "tc_g5k": ("g5k", "tc"),
    "sg_g5k": ("g5k", "sg"),
    "sg_rand10k": ("rand10k", "sg"),
    "tc_g10k": ("g10k", "tc"),
    "tc_chain2k": ("chain2k", "tc"),
    "loop_200": (None, 200),
}
DEFAULT_CASES = "tc_rand10k,tc_g5k,sg_g5k,sg_rand10k,tc_g10k,tc_chain2k,loop_200"


def current_rss_kb():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def child(case, module_dir):
    orvlog = bench_runner.import_engine(module_dir)
    db = orvlog.db({"-t": str(case["threads"])})
    if case["workload"] in ("tc", "sg"):
        import pandas as pd
        edges = pd.read_csv(case["graph"], header=None, names=["src", "dst"], dtype="int64")
        db.load_df(edges, "e")
        program = CLOSURE if case["workload"] == "tc" else SAME_GENERATION
        predicate = case["workload"]
    else:
        program = COUNTER_LOOP.format(n=case["workload"])
        predicate = "loop"
    before_kb = current_rss_kb()
    _, seconds = bench_runner.timed(lambda: db.run(program))
    peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    derived = len(db.get_table(predicate, 2 if predicate != "loop" else 4))
    bench_runner.report({"seconds": seconds, "derived": derived,
                         "run_bytes": max(peak_kb - before_kb, 0) * 1024})


def reference(binary, graph, workload, threads, timeout):
    """(figures, None) or (None, failure text) of one reference run."""
    try:
        done = subprocess.run([str(binary), str(graph), workload, str(threads)], capture_output=True, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, f"timeout after {timeout:.0f} s"
    if done.returncode != 0:
        return None, f"exit {done.returncode}: {done.stderr.strip()[-200:]}"
    fields = dict(item.split("=", 1) for item in done.stdout.split() if "=" in item)
    return {"seconds": float(fields["eval_s"]), "derived": int(fields["count"])}, None


def prepare(shared, workdir, names):
    """Generates the graphs the cases need and builds the reference; returns the binary."""
    for name in names:
        target = workdir / f"{name}.csv"
        if not target.exists():
            subprocess.run([sys.executable, str(shared / "gen_graph.py"), *GRAPHS[name], "-o", str(target)],
                           check=True)
    binary = workdir / "reference_tc"
    source = shared / "reference_tc.cpp"
    if not binary.exists() or binary.stat().st_mtime < source.stat().st_mtime:
        subprocess.run(["g++", "-std=c++20", "-O3", "-march=native", "-fopenmp", "-o", str(binary), str(source)],
                       check=True)
    return binary


def add_options(parser):
    parser.add_argument("--cases", default=DEFAULT_CASES)
    parser.add_argument("--shared-bench", default=str(bench_runner.ROOT.parent / "shared" / "bench"))
    parser.add_argument("--workdir", default=str(pathlib.Path("/tmp") / "orvlog_recursion_bench"))


def main():
    args = bench_runner.parse_arguments(__doc__, add_options)
    if args.child:
        child(json.loads(args.child), args.module_dir)
        return
    names = [name for name in args.cases.split(",") if name]
    unknown = [name for name in names if name not in CASES]
    if unknown:
        sys.exit("unknown cases: " + ", ".join(unknown))
    workdir = pathlib.Path(args.workdir)
    workdir.mkdir(parents=True, exist_ok=True)
    binary = prepare(pathlib.Path(args.shared_bench), workdir,
                     sorted({CASES[name][0] for name in names if CASES[name][0]}))
    threads = [int(t) for t in args.threads.split(",")]
    print(f"{'case':<12} {'thr':>3} {'engine_s':>9} {'ref_s':>7} {'ratio':>7} {'derived':>11} {'B/pair':>7}  check",
          flush=True)
    engine_seconds = {}
    reference_seconds = {}
    for name in names:
        graph_name, workload = CASES[name]
        graph = workdir / f"{graph_name}.csv" if graph_name else None
        for count in threads:
            case = {"graph": str(graph) if graph else None, "workload": workload, "threads": count}
            figures, failure = bench_runner.run_child(pathlib.Path(__file__), case, args.module_dir, args.timeout)
            head = f"{name:<12} {count:>3}"
            if failure:
                print(f"{head} FAILED: {failure}", flush=True)
                continue
            engine_seconds[(name, count)] = figures["seconds"]
            derived = figures["derived"]
            if graph is None:
                print(f"{head} {figures['seconds']:9.3f} {'-':>7} {'-':>7} {derived:>11} {'-':>7}  "
                      f"no reference", flush=True)
                continue
            ref, ref_failure = reference(binary, graph, workload, count, args.timeout)
            if ref_failure:
                print(f"{head} {figures['seconds']:9.3f} reference FAILED: {ref_failure}", flush=True)
                continue
            reference_seconds[(name, count)] = ref["seconds"]
            ratio = figures["seconds"] / ref["seconds"] if ref["seconds"] > 0 else float("inf")
            per_pair = figures["run_bytes"] / derived if derived else 0.0
            check = "same count" if derived == ref["derived"] else f"MISMATCH (reference {ref['derived']})"
            print(f"{head} {figures['seconds']:9.3f} {ref['seconds']:7.3f} {ratio:6.2f}x {derived:>11} "
                  f"{per_pair:7.1f}  {check}", flush=True)
    if len(threads) > 1:
        low, high = min(threads), max(threads)
        for name in names:
            if (name, low) in engine_seconds and (name, high) in engine_seconds:
                line = (f"speed-up {name} {low}->{high} threads: engine "
                        f"{engine_seconds[(name, low)] / engine_seconds[(name, high)]:.2f}x")
                if (name, low) in reference_seconds and (name, high) in reference_seconds:
                    line += f", reference {reference_seconds[(name, low)] / reference_seconds[(name, high)]:.2f}x"
                print(line, flush=True)


if __name__ == "__main__":
    main()
