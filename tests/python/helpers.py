import os
import subprocess
import sys
import textwrap

import orvlog


def db(*flags, threads=None):
    """A db printing all predicates (so plain facts and rules stay), with extra flags."""
    args = {"-a": ""}
    for flag in flags:
        args[flag] = ""
    if threads is not None:
        args["-t"] = str(threads)
    return orvlog.db(args)


def run_isolated(code):
    """Runs code in a fresh interpreter that imports the same module; returns the process."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True,
                          text=True, timeout=300)
