"""Fuzzing of whole runs through the module: random bytes, random token sequences and mutations of
the driver suite's programs. Every input must end in a result or in one of the engine's errors
with a message: never a crash, never another kind of exception, never a hang.

The inputs run in a child interpreter, which reports each input before and after its run; the
parent names the input that crashed the child or that made no progress for HANG_SECONDS. A run
still going after CANCEL_SECONDS is interrupted (SIGINT) and counts as cancelled: a mutation may
well be a program that never reaches its fixpoint, and cancelling it is a result too.
"""

import json
import os
import pathlib
import random
import re
import selectors
import subprocess
import sys
import time

SEEDS = (20261218, 77, 4242)
INPUTS_PER_KIND = 400
HANG_SECONDS = 5.0
CANCEL_SECONDS = 2.0
DRIVER_SOURCES = pathlib.Path(__file__).resolve().parents[1] / "driver"

TOKENS = [
    "p", "q", "r", "e", "X", "Y", "Z", "_", "0", "1", "-1", "7", "2.5", "1e3", "9223372036854775808", "'s'",
    '"t u"', "(", ")", ",", ".", "..", ":-", "?", "not", "=", "==", "!=", "<", "<=", ">", ">=", "+", "-", "*",
    "/", "\\", "#count", "#sum", "#min", "#max", "#avg", "#[", "#ID", "{", "}", ";", ":", "&read_csv",
    "&write_csv", "&gen_id", "&like", "is", "null", "OR", "AND", "#limit 2\n", "#order_by X desc\n", "\n", " ",
    "%@sql", "SELECT", "FROM", "WHERE", "'f.csv'", "'out'", "é", "\0", "%",
]

CHILD = r"""
import json, os, signal, sys, threading
import orvlog

inputs = json.load(open(sys.argv[1]))
cancel_seconds = float(sys.argv[2])
# The engine's log shares standard output: the reports have a pipe of their own.
reports = os.fdopen(int(sys.argv[3]), "w", buffering=1)

def report(*fields):
    print(*fields, file=reports, flush=True)

for index, (kind, text) in enumerate(inputs):
    report("START", index)
    outcome = "result"
    timer = threading.Timer(cancel_seconds, os.kill, (os.getpid(), signal.SIGINT))
    try:
        db = orvlog.db({"-t": "2"})
        timer.start()
        try:
            if kind == "file":
                path = "input.dl"
                with open(path, "wb") as out:
                    out.write(text.encode("latin-1"))
                db.run_file(path)
            else:
                db.run(text)
        finally:
            timer.cancel()
        for name, arity in db.get_output_predicates()[:3]:
            db.get_table(name, arity).tuples()
    except KeyboardInterrupt:
        outcome = "cancelled"
    except (RuntimeError, ValueError) as error:
        outcome = "error" if str(error).strip() else "EMPTY MESSAGE " + type(error).__name__
    except BaseException as error:
        outcome = "UNEXPECTED " + type(error).__name__ + ": " + str(error)[:200]
    report("END", index, outcome)
"""


def driver_programs():
    """The string literals of the driver suite that look like programs, adjacent ones joined."""
    programs = []
    for source in sorted(DRIVER_SOURCES.glob("*_test.cpp")):
        text = source.read_text()
        for run in re.finditer(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', text):
            pieces = re.findall(r'"((?:[^"\\\n]|\\.)*)"', run.group(0))
            program = "".join(pieces).encode().decode("unicode_escape")
            if ":-" in program or re.search(r"\w\(.*\)\.", program):
                programs.append(program)
    return programs


def tokenize(program):
    return re.findall(r"#?\w+|\"[^\"]*\"|'[^']*'|:-|\.\.|[<>=!]=|\s+|.", program)


# Replacements that keep a program well-formed more often than not, so that most mutants reach
# planning and evaluation: a token is swapped for another of its class.
CLASSES = [
    ["X", "Y", "Z", "W", "_"],
    ["0", "1", "-1", "2", "255", "65536", "2147483648", "9223372036854775807", "2.5", "-0.0", "1e300"],
    ["=", "!=", "<", "<=", ">", ">=", "+", "-", "*", "/", "\\"],
    ["#count", "#sum", "#min", "#max", "#avg"],
    ["p", "q", "r", "e", "path", "n"],
]


def same_class_token(rng, token):
    for tokens in CLASSES:
        if token in tokens or (tokens is CLASSES[0] and token[:1].isupper()):
            return rng.choice(tokens)
    return None


def mutate(rng, program):
    tokens = tokenize(program) or [""]
    for _ in range(1 if rng.random() < 0.7 else rng.randint(2, 3)):
        i = rng.randrange(len(tokens))
        replacement = same_class_token(rng, tokens[i])
        choice = rng.randrange(6)
        if choice < 3 and replacement is not None:
            tokens[i] = replacement
        elif choice == 3 and len(tokens) > 1:
            del tokens[i]
        elif choice == 4:
            tokens.insert(i, rng.choice(TOKENS))
        else:
            tokens[i] = rng.choice(TOKENS)
    return "".join(tokens)


def fuzz_inputs(seed, corpus):
    rng = random.Random(seed)
    inputs = []
    for _ in range(INPUTS_PER_KIND):
        raw = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 80)))
        inputs.append([rng.choice(["text", "file"]), raw.decode("latin-1")])
        inputs.append(["text", " ".join(rng.choice(TOKENS) for _ in range(rng.randrange(1, 30)))])
        inputs.append([rng.choice(["text", "file"]), mutate(rng, rng.choice(corpus))])
    return inputs


def run_child(inputs, workdir):
    """Runs the inputs; returns (index, problem) of the first failing input, or None."""
    listing = workdir / "inputs.json"
    listing.write_text(json.dumps(inputs))
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    read_end, write_end = os.pipe()
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(listing), str(CANCEL_SECONDS), str(write_end)],
                             cwd=workdir, env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    os.close(write_end)
    reports = os.fdopen(read_end, "r")
    selector = selectors.DefaultSelector()
    selector.register(reports, selectors.EVENT_READ)
    current = None
    finished = 0
    try:
        while True:
            if not selector.select(timeout=HANG_SECONDS):
                return current, f"no progress for {HANG_SECONDS:.0f} s"
            line = reports.readline()
            if not line:
                break
            fields = line.split(maxsplit=2)
            if fields[0] == "START":
                current = int(fields[1])
            elif fields[2].strip() not in ("result", "error", "cancelled"):
                return int(fields[1]), fields[2].strip()
            else:
                finished += 1
        code = child.wait()
        if code != 0 or finished != len(inputs):
            return current, f"child ended with {code} after {finished} of {len(inputs)} inputs"
        return None
    finally:
        reports.close()
        if child.poll() is None:
            child.kill()
            child.wait()


def test_fuzzed_runs_end_in_a_result_or_an_error(tmp_path):
    corpus = driver_programs()
    assert len(corpus) > 20
    for seed in SEEDS:
        inputs = fuzz_inputs(seed, corpus)
        workdir = tmp_path / str(seed)
        workdir.mkdir()
        failure = run_child(inputs, workdir)
        if failure is not None:
            index, problem = failure
            text = inputs[index][1] if index is not None else "(before the first input)"
            raise AssertionError(f"seed {seed}, input {index} ({problem}): {text!r}")
