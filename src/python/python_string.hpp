#pragma once

#include <Python.h>

#include "core/numeric_types.hpp"

namespace orvane::python {

// A new str (a new reference) holding the UTF-8 text, written straight into the
// interpreter's compact representation; ASCII text takes a single copy. Returns nullptr with
// the interpreter's error set when the allocation fails.
PyObject* makePythonString(const char* data, uint64 length);

} // namespace orvane::python
