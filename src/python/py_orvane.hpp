#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <pybind11/pybind11.h>

#include "engine/facade/orvane_db.hpp"
#include "python/registered_object.hpp"

namespace orvane {

class PredicateTables;

namespace python {
class PyPredicateTable;
}

// The engine behind a Python db: its own schema "default", the flags it was created with and
// the Python objects the engine reads. Every call holds the db's mutex, taken with the
// interpreter lock released, so a db shared by Python threads runs one call at a time while
// the evaluating calls let other Python threads run.
class PyOrvane {
public:
    // Refuses flags the flag parser refuses (ValueError with the parser's message).
    explicit PyOrvane(const std::map<std::string, std::string>& options);
    ~PyOrvane();
    PyOrvane(const PyOrvane&) = delete;
    PyOrvane& operator=(const PyOrvane&) = delete;

    void run(const std::string& program);
    void sql(const std::string& program, const std::string& alias, bool overwrite);
    void runFile(const std::string& filepath);
    std::string explain(const std::string& program);
    pybind11::list getOutputPredicates();
    // The handle keeps self alive.
    static python::PyPredicateTable getTable(const std::shared_ptr<PyOrvane>& self, const std::string& name,
                                             int arity);
    void loadDf(const pybind11::object& df, const std::string& alias);
    void removeTable(const std::string& name, int arity);

    // Takes the db's mutex, waiting for it without the interpreter lock.
    std::unique_lock<std::mutex> lock();
    // The storage of the predicate with exactly this name and arity; RuntimeError naming
    // name/arity when there is none. Called with the mutex held.
    PredicateTables& findTable(const std::string& name, int arity);
    // The worker thread count the db was created with.
    uint64 threadCount() { return engine.context().options().threads; }

private:
    // Hands "OrvaneDB", "-p" and the flags in key order to the engine's flag parser.
    void parseOptions(const std::map<std::string, std::string>& options);
    // Runs the evaluation while Python's signals stay checked (Ctrl-C cancels it), then drops
    // the internal predicates.
    void evaluate(const std::function<void()>& run);
    void evaluate(const std::string& program);

    OrvaneDB engine;
    const std::map<std::string, std::string> options;
    python::RegisteredObjects registeredObjects;
    std::mutex mutex_;
};

} // namespace orvane
