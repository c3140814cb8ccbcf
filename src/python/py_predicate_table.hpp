#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

namespace orvane {

class PyOrvane;

namespace python {

// A handle on one predicate of a db. It keeps the db alive and finds the predicate by name
// and arity on every call, so a handle whose predicate was removed (remove_table, an
// overwriting sql, the end-of-call deletion of internal predicates) raises RuntimeError
// instead of reading freed storage.
class PyPredicateTable {
public:
    PyPredicateTable(std::shared_ptr<PyOrvane> owner, std::string name, int arity);

    // One tuple of Python values per stored row.
    pybind11::list tuples() const;
    // A DataFrame with one column per predicate column, named by names or "COL_<i>".
    pybind11::object toDf(const std::vector<std::string>& names) const;
    // The stored row count; no Python objects are made.
    uint64_t len() const;

    std::string name;
    int arity;

private:
    std::shared_ptr<PyOrvane> owner_;
};

} // namespace python
} // namespace orvane
