"""Shared plumbing of the Python benchmark scripts (not run on its own).

Each measured case runs in a child interpreter of its own, so a run that exceeds its timeout is
killed and reported instead of hanging the script, and a crash of the engine ends only that case.
The child prints its figures as one line "RESULT <json>" on standard output.
"""

import argparse
import json
import os
import pathlib
import signal
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
DEFAULT_MODULE_DIR = ROOT / "build" / "src" / "python"
RESULT_PREFIX = "RESULT "


def child_env(module_dir):
    env = dict(os.environ)
    env["PYTHONPATH"] = str(module_dir)
    return env


def run_child(script, case, module_dir, timeout):
    """Runs `script --child <case json>`; returns (figures, None) or (None, failure text)."""
    command = [sys.executable, str(script), "--child", json.dumps(case), "--module-dir", str(module_dir)]
    started = time.monotonic()
    process = subprocess.Popen(command, env=child_env(module_dir), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        return None, f"timeout after {timeout:.0f} s"
    for line in out.splitlines():
        if line.startswith(RESULT_PREFIX):
            return json.loads(line[len(RESULT_PREFIX):]), None
    tail = " | ".join(err.strip().splitlines()[-3:])
    return None, f"exit {process.returncode} after {time.monotonic() - started:.1f} s: {tail}"


def report(figures):
    """Prints the child's figures as the one line its parent reads."""
    print(RESULT_PREFIX + json.dumps(figures), flush=True)


def import_engine(module_dir):
    sys.path.insert(0, str(module_dir))
    import orvlog
    return orvlog


def timed(action):
    started = time.perf_counter()
    value = action()
    return value, time.perf_counter() - started


def rate(rows, seconds):
    return f"{rows / seconds:,.0f}" if seconds > 0 else "inf"


def ratio(reference_seconds, seconds):
    """How many times faster than the reference, e.g. "4.20x"."""
    return f"{reference_seconds / seconds:.2f}x" if seconds > 0 else "inf"


def parse_arguments(doc, add_options=None):
    """The options every benchmark takes, plus those add_options(parser) adds. In a child
    process (--child) runs nothing else: the caller hands the parsed case to its child()."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rows", type=int, default=10_000_000)
    parser.add_argument("--threads", default="1,15")
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--module-dir", default=str(DEFAULT_MODULE_DIR))
    parser.add_argument("--child", help=argparse.SUPPRESS)
    if add_options is not None:
        add_options(parser)
    return parser.parse_args()

