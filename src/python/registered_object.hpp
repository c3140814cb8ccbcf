#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <pybind11/pybind11.h>

namespace orvane::python {

// A Python object that the engine reads for as long as it stays registered with a db, such
// as a DataFrame loaded by load_df. Dropping the holder drops the reference, so only code that
// holds the interpreter lock destroys it.
class RegisteredObject {
public:
    explicit RegisteredObject(pybind11::object obj) : obj(std::move(obj)) {}

    pybind11::object obj;
};

// A db's registered objects by predicate name.
using RegisteredObjects = std::unordered_map<std::string, std::unique_ptr<RegisteredObject>>;

} // namespace orvane::python
