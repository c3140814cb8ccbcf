import os
import pathlib
import sys

# The built module lives in <build>/src/python. scripts/test.sh names it through PYTHONPATH;
# a bare pytest run uses $BUILD_DIR or the checkout's build/ directory.
if "PYTHONPATH" not in os.environ:
    root = pathlib.Path(__file__).resolve().parents[2]
    sys.path.insert(0, str(pathlib.Path(os.environ.get("BUILD_DIR", root / "build")) / "src" / "python"))
