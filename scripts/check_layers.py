#!/usr/bin/env python3
"""Fails when a source under src/ includes a header of a library that its own library does not
link, directly or through the libraries it links: every layer sees only the layers below it.

The libraries, their folders and their links are read from the orvane_layer(...) calls of the
CMake files, so the CMake files stay the one statement of the layering."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
LAYER_CALL = re.compile(r"orvane_layer\(\s*(\w+)\s+\"([^\"]*)\"([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Libraries declared outside orvane_layer: the module links the facade.
EXTRA = {"orvane_python": (["python"], ["orvane_facade"])}


def read_layers():
    layers = {}
    for cmake in SRC.rglob("CMakeLists.txt"):
        base = cmake.parent.relative_to(SRC)
        for name, dirs, deps in LAYER_CALL.findall(cmake.read_text()):
            folders = [str((base / d).as_posix()).lstrip("./") or "." for d in dirs.split(";")]
            links = [d for d in deps.split() if d.startswith("orvane_")]
            layers[name] = (folders, links)
    layers.update(EXTRA)
    return layers


def closure(layers, name, seen=None):
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for dep in layers.get(name, ([], []))[1]:
        closure(layers, dep, seen)
    return seen


def owner(layers, path):
    """The library whose folder holds the path; the deepest folder wins."""
    best, depth = None, -1
    for name, (folders, _) in layers.items():
        for folder in folders:
            if (path == folder or path.startswith(folder + "/")) and folder.count("/") > depth:
                best, depth = name, folder.count("/")
    return best


def main():
    layers = read_layers()
    failures = []
    for name, (_, links) in layers.items():
        if any(name in closure(layers, dep) for dep in links):
            failures.append(f"{name}: its links lead back to itself")
    for source in sorted(SRC.rglob("*.[ch]pp")):
        relative = source.relative_to(SRC).as_posix()
        library = owner(layers, relative)
        if library is None:
            continue
        visible = closure(layers, library)
        for header in INCLUDE.findall(source.read_text()):
            target = owner(layers, header)
            if target is not None and target not in visible:
                failures.append(f"{relative}: includes {header} of {target}, above {library}")
    for line in failures:
        print(line)
    print(f"{len(failures)} include(s) reach a higher layer" if failures else "layers: every include reaches down")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
