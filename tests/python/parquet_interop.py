"""Runs the independent Parquet implementation (parquet_interop.mjs under node) for the tests."""
import json
import os
import pathlib
import shutil
import subprocess

import pytest

HERE = pathlib.Path(__file__).resolve().parent


def modules_dir():
    root = HERE.parents[1]
    build = pathlib.Path(os.environ.get("BUILD_DIR", root / "build"))
    return (build / "parquet_interop" / "node_modules").resolve()


def require_interop():
    """The node modules that scripts/test.sh installs; CI must have them, a bare run may not."""
    modules = modules_dir()
    if shutil.which("node") is None or not (modules / "parquet-wasm").is_dir():
        if os.environ.get("CI"):
            pytest.fail(f"the Parquet interoperability modules are missing in {modules}")
        pytest.skip("run scripts/test.sh to install the Parquet interoperability modules")
    return modules


def run_node(*args):
    env = dict(os.environ, PARQUET_INTEROP_MODULES=str(modules_dir()))
    completed = subprocess.run(["node", str(HERE / "parquet_interop.mjs"), *map(str, args)], env=env,
                               capture_output=True, text=True, timeout=120)
    if completed.returncode != 0:
        raise AssertionError(completed.stderr)
    return completed.stdout


def write_with_node(path, layout):
    layout_path = pathlib.Path(str(path) + ".json")
    layout_path.write_text(json.dumps(layout))
    run_node("write", layout_path, path)


def read_with_node(path):
    return json.loads(run_node("read", path))
