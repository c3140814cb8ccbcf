#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/eval_bench.py [ORVLOG] [--threads 1,15] [--timeout 600]
                                         [--cases NAME,...] [--workdir DIR] [--memory-limit-gb N]

Whole-program benchmarks of the driver (default ORVLOG: build/src/orvlog). Each case is a
seeded random graph written as a program file of facts and rules; the driver evaluates it with
every requested thread count, and the script prints the wall time, the number of derived
tuples (the printed lines of the derived predicate) and the derived tuples per second of
evaluation. A second run of the same program prints only a one-row predicate instead: its wall
time (eval_s) is the evaluation without writing the derived tuples out. A run that exceeds the timeout is killed
and reported as such.
"""

import argparse
import math
import os
import random
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time

TRANSITIVE_CLOSURE = """tc(X,Y) :- e(X,Y).
tc(X,Y) :- tc(X,Z), e(Z,Y).
tc(X,Y)?
"""

SAME_GENERATION = """sg(X,Y) :- e(P,X), e(P,Y), X != Y.
sg(X,Y) :- e(A,X), sg(A,B), e(B,Y).
sg(X,Y)?
"""

SEED = 20261218
READ_BLOCK = 1 << 20


def random_edges(nodes, edges, rng):
    """`edges` distinct edges between distinct nodes, drawn uniformly."""
    chosen = set()
    while len(chosen) < edges:
        source = rng.randrange(nodes)
        target = rng.randrange(nodes)
        if source != target:
            chosen.add((source, target))
    return sorted(chosen)


def bernoulli_edges(nodes, probability, rng):
    """Every ordered pair of distinct nodes is an edge with the given probability; the gaps
    between chosen pairs are drawn geometrically instead of testing every pair."""
    chosen = []
    pairs = nodes * (nodes - 1)
    log_miss = math.log(1.0 - probability)
    position = -1
    while True:
        position += 1 + int(math.log(1.0 - rng.random()) / log_miss)
        if position >= pairs:
            return chosen
        source, offset = divmod(position, nodes - 1)
        chosen.append((source, offset if offset < source else offset + 1))


def chain_edges(nodes):
    return [(i, i + 1) for i in range(nodes - 1)]


def make_cases():
    """Name, derived predicate, rules, and a function giving (nodes, edges)."""
    return [
        ("tc_random_10k_30k", "tc", TRANSITIVE_CLOSURE,
         lambda: (10000, random_edges(10000, 30000, random.Random(SEED)))),
        ("sg_random_10k_30k", "sg", SAME_GENERATION,
         lambda: (10000, random_edges(10000, 30000, random.Random(SEED)))),
        ("tc_chain_2k", "tc", TRANSITIVE_CLOSURE, lambda: (2000, chain_edges(2000))),
        ("tc_gnp_5k_0.001", "tc", TRANSITIVE_CLOSURE,
         lambda: (5000, bernoulli_edges(5000, 0.001, random.Random(SEED + 1)))),
    ]


def write_program(path, edges, rules):
    with open(path, "w") as out:
        out.writelines("e(%d,%d).\n" % edge for edge in edges)
        out.write(rules)


def quiet_rules(rules, predicate):
    """The rules with the query of the derived predicate replaced by a one-row query."""
    kept = [line for line in rules.splitlines() if not line.endswith("?")]
    kept.append("probe(X) :- %s(X,_), X <= 0." % predicate)
    kept.append("probe(X)?")
    return "\n".join(kept) + "\n"


def count_lines_starting(stream, prefix):
    """Counts the lines of a byte stream that begin with prefix, without keeping the stream."""
    pattern = b"\n" + prefix
    count = 0
    carry = b"\n"
    while True:
        block = stream.read(READ_BLOCK)
        if not block:
            return count
        data = carry + block
        count += data.count(pattern)
        carry = data[-(len(pattern) - 1):]


def run_case(orvlog, program, predicate, threads, timeout, workdir, memory_limit_gb):
    """(status, wall seconds, derived tuples); status is "ok", "TIMEOUT" or a failure text."""

    def limit_memory():
        if memory_limit_gb > 0:
            limit = int(memory_limit_gb * (1 << 30))
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    with tempfile.TemporaryFile(dir=workdir) as errors:
        start = time.monotonic()
        process = subprocess.Popen([orvlog, "-i", program, "-t", str(threads)], cwd=workdir,
                                   stdout=subprocess.PIPE, stderr=errors, start_new_session=True,
                                   preexec_fn=limit_memory)
        timed_out = threading.Event()

        def kill():
            timed_out.set()
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(timeout, kill)
        timer.start()
        try:
            derived = count_lines_starting(process.stdout, predicate.encode() + b"(")
            code = process.wait()
        finally:
            timer.cancel()
        wall = time.monotonic() - start
        if timed_out.is_set():
            return "TIMEOUT", wall, derived
        if code != 0:
            errors.seek(0)
            tail = errors.read().decode(errors="replace").strip().splitlines()[-3:]
            return "FAILED (exit %d) %s" % (code, " | ".join(tail)), wall, derived
        return "ok", wall, derived


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("orvlog", nargs="?", default="build/src/orvlog")
    parser.add_argument("--threads", default="1,15", help="comma-separated thread counts")
    parser.add_argument("--timeout", type=float, default=600.0, help="seconds per run")
    parser.add_argument("--cases", default="", help="comma-separated case names (default: all)")
    parser.add_argument("--workdir", default="", help="where program files go (default: a temporary directory)")
    parser.add_argument("--memory-limit-gb", type=float, default=0.0,
                        help="address-space limit of each run (default: none)")
    options = parser.parse_args()

    orvlog = os.path.abspath(options.orvlog)
    if not os.access(orvlog, os.X_OK):
        sys.exit("not an executable driver: %s" % orvlog)
    threads = [int(t) for t in options.threads.split(",")]
    wanted = set(filter(None, options.cases.split(",")))
    cases = [case for case in make_cases() if not wanted or case[0] in wanted]
    unknown = wanted - {case[0] for case in cases}
    if unknown:
        sys.exit("unknown cases: %s" % ", ".join(sorted(unknown)))

    with tempfile.TemporaryDirectory() as scratch:
        workdir = os.path.abspath(options.workdir or scratch)
        os.makedirs(workdir, exist_ok=True)
        print("%-20s %7s %7s %7s %10s %10s %12s %14s  %s" %
              ("case", "nodes", "edges", "threads", "wall_s", "eval_s", "derived", "tuples_per_s", "status"))
        for name, predicate, rules, graph in cases:
            nodes, edges = graph()
            program = os.path.join(workdir, name + ".dl")
            write_program(program, edges, rules)
            quiet = os.path.join(workdir, name + "_quiet.dl")
            write_program(quiet, edges, quiet_rules(rules, predicate))
            for count in threads:
                status, wall, derived = run_case(orvlog, program, predicate, count, options.timeout, workdir,
                                                 options.memory_limit_gb)
                quiet_status, eval_wall, _ = run_case(orvlog, quiet, "probe", count, options.timeout, workdir,
                                                      options.memory_limit_gb)
                if status == "ok":
                    status = quiet_status
                rate = derived / eval_wall if status == "ok" and eval_wall > 0 else 0.0
                print("%-20s %7d %7d %7d %10.3f %10.3f %12d %14.0f  %s" %
                      (name, nodes, len(edges), count, wall, eval_wall, derived, rate, status), flush=True)


if __name__ == "__main__":
    main()
