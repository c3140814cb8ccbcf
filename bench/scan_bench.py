#!/usr/bin/python3
"""Usage: /usr/bin/python3 bench/scan_bench.py [--facts-mb 100] [--string-mb 50] [--threads 1]
                                         [--timeout 600] [--workdir /tmp/orvlog_bench] [--orvlog PATH]

Program scanning through the `orvlog` command (default: build/src/orvlog). Two seeded programs are
written once under the work directory and reused while they exist:
    facts:  about --facts-mb MB of facts f(<int>, <int>, "<short string>"), one per line;
    string: one fact s("<--string-mb MB of letters>").
Each is run once as `orvlog -i <file> -t <threads>` with no output predicate, so the time is that
of scanning, parsing and loading the facts. Beside it, the time Python takes to read the same file
and count its lines is printed as a reference for the speed of merely touching every byte. One
line per program: size, seconds, MB/s, reference MB/s, ratio reference/orvlog.
"""

import argparse
import pathlib
import random
import subprocess
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
SEED = 20261218
MB = 1_000_000


def write_facts(path, megabytes):
    rng = random.Random(SEED)
    with open(path, "w") as out:
        written = 0
        while written < megabytes * MB:
            line = f'f({rng.randrange(10**9)},{rng.randrange(-10**6, 10**6)},"s{rng.randrange(10**6)}").\n'
            out.write(line)
            written += len(line)


def write_string(path, megabytes):
    with open(path, "w") as out:
        out.write('s("' + "abcdefghij" * (megabytes * MB // 10) + '").\n')


def reference_seconds(path):
    started = time.perf_counter()
    with open(path, "rb") as data:
        data.read().count(b"\n")
    return time.perf_counter() - started


def orvlog_seconds(orvlog, path, threads, timeout):
    started = time.perf_counter()
    process = subprocess.run([str(orvlog), "-i", str(path), "-t", str(threads)], cwd=path.parent,
                             capture_output=True, text=True, timeout=timeout)
    seconds = time.perf_counter() - started
    if process.returncode != 0:
        raise SystemExit(f"{path.name}: exit {process.returncode}: {process.stderr.strip()[-300:]}")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--facts-mb", type=int, default=100)
    parser.add_argument("--string-mb", type=int, default=50)
    parser.add_argument("--threads", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--workdir", default="/tmp/orvlog_bench")
    parser.add_argument("--orvlog", default=str(ROOT / "build" / "src" / "orvlog"))
    options = parser.parse_args()
    workdir = pathlib.Path(options.workdir)
    workdir.mkdir(parents=True, exist_ok=True)
    programs = [
        ("facts", workdir / f"scan_facts_{options.facts_mb}mb_{SEED}.dl", write_facts, options.facts_mb),
        ("string", workdir / f"scan_string_{options.string_mb}mb.dl", write_string, options.string_mb),
    ]
    print(f"scanning with {options.orvlog}, {options.threads} thread(s)")
    for name, path, write, megabytes in programs:
        if not path.exists():
            write(path, megabytes)
        size = path.stat().st_size / MB
        reference = reference_seconds(path)
        seconds = orvlog_seconds(options.orvlog, path, options.threads, options.timeout)
        print(f"{name:7s} {size:8.1f} MB  {seconds:8.2f} s  {size / seconds:8.1f} MB/s  "
              f"reference {size / reference:8.1f} MB/s  ratio {seconds / reference:6.1f}")


if __name__ == "__main__":
    main()
