#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include "python/registered_object.hpp"

namespace orvane {
class OrvaneDB;
}

namespace orvane::python {

// Appends the rows of the DataFrame to the predicate alias, which stays an output predicate,
// and keeps the DataFrame registered under alias. Runs with the interpreter lock held and
// releases it while the engine evaluates; on failure nothing stays registered.
void loadDf(OrvaneDB& engine, RegisteredObjects& registeredObjects, const pybind11::object& df,
            const std::string& alias);

} // namespace orvane::python
