#include "python/py_orvane.hpp"

#include <stdexcept>
#include <vector>

#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "python/alias_check.hpp"
#include "python/interruptible_run.hpp"
#include "python/load_df.hpp"
#include "python/pandas_scan_func.hpp"
#include "python/py_predicate_table.hpp"
#include "python/python_messages.hpp"

namespace orvane {

namespace py = pybind11;
namespace msg = python_messages;

namespace {

bool isInternalName(const char* name) { return name[0] == '#'; }

} // namespace

PyOrvane::PyOrvane(const std::map<std::string, std::string>& options)
    : engine(std::make_unique<Schema>("default")), options(options) {
    parseOptions(this->options);
    python::registerPandasScan(engine.context(), registeredObjects);
}

// The registered objects go first (members are destroyed in reverse order), while the engine
// whose scan may read them is still whole; the interpreter lock is held here.
PyOrvane::~PyOrvane() = default;

std::unique_lock<std::mutex> PyOrvane::lock() {
    std::unique_lock<std::mutex> guard(mutex_, std::defer_lock);
    if (!guard.try_lock()) {
        py::gil_scoped_release release;
        guard.lock();
    }
    return guard;
}

void PyOrvane::parseOptions(const std::map<std::string, std::string>& flags) {
    std::vector<std::string> arguments{"OrvaneDB", "-p"};
    for (const auto& [flag, value] : flags) {
        arguments.push_back(flag);
        if (!value.empty()) {
            arguments.push_back(value);
        }
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    if (engine.parseArgs(static_cast<int>(argv.size()), argv.data()) != 0) {
        throw std::invalid_argument(engine.flagError());
    }
}

void PyOrvane::evaluate(const std::function<void()>& run) {
    try {
        python::runInterruptibly(engine, run);
    } catch (const py::error_already_set&) {
        engine.getSchema()->deleteInternalPredicates();
        throw;
    }
    engine.getSchema()->deleteInternalPredicates();
}

void PyOrvane::evaluate(const std::string& program) {
    evaluate([this, &program] { engine.runFromInputString(program); });
}

void PyOrvane::run(const std::string& program) {
    auto guard = lock();
    evaluate(program);
}

void PyOrvane::sql(const std::string& program, const std::string& alias, bool overwrite) {
    // The alias is placed into the query text and names a predicate that may be dropped.
    if (!alias.empty()) {
        python::checkAlias(alias);
    }
    auto guard = lock();
    Schema& schema = *engine.getSchema();
    if (overwrite) {
        const std::string target = alias.empty() ? msg::DEFAULT_QUERY_NAME : alias;
        if (auto arity = schema.findArityByName(target.c_str())) {
            schema.deletePredicate(target.c_str(), *arity);
        }
    }
    const std::string query = alias.empty() ? program : "(" + program + ") AS " + alias;
    evaluate(msg::SQL_DIRECTIVE + query);
}

void PyOrvane::runFile(const std::string& filepath) {
    // An empty value would leave a bare "-i", which takes the next flag as its file.
    if (filepath.empty()) {
        throw std::invalid_argument(msg::EMPTY_FILE_PATH);
    }
    auto guard = lock();
    std::map<std::string, std::string> withFile = options;
    withFile["-i"] = filepath;
    parseOptions(withFile);
    evaluate([this] { engine.run(); });
}

std::string PyOrvane::explain(const std::string& program) {
    auto guard = lock();
    return engine.explainFromInputString(program);
}

py::list PyOrvane::getOutputPredicates() {
    auto guard = lock();
    py::list result;
    for (Predicate* predicate : engine.getSchema()->getPredicates()) {
        if (isInternalName(predicate->getName())) {
            continue;
        }
        result.append(py::make_tuple(py::str(predicate->getName()), predicate->getArity()));
    }
    return result;
}

python::PyPredicateTable PyOrvane::getTable(const std::shared_ptr<PyOrvane>& self, const std::string& name,
                                            int arity) {
    auto guard = self->lock();
    for (Predicate* predicate : self->engine.getSchema()->getPredicates()) {
        if (isInternalName(predicate->getName()) || name != predicate->getName()) {
            continue;
        }
        if (arity == -1 || static_cast<uint32>(arity) == predicate->getArity()) {
            return python::PyPredicateTable(self, name, static_cast<int>(predicate->getArity()));
        }
    }
    throw std::runtime_error(arity == -1 ? msg::predicateNotFound(name) : msg::predicateNotFound(name, arity));
}

void PyOrvane::loadDf(const py::object& df, const std::string& alias) {
    auto guard = lock();
    python::loadDf(engine, registeredObjects, df, alias);
}

void PyOrvane::removeTable(const std::string& name, int arity) {
    if (arity < 0) {
        throw std::invalid_argument(msg::ARITY_NOT_NEGATIVE);
    }
    auto guard = lock();
    findTable(name, arity);
    engine.getSchema()->deletePredicate(name.c_str(), static_cast<uint32>(arity));
    registeredObjects.erase(name);
}

PredicateTables& PyOrvane::findTable(const std::string& name, int arity) {
    Schema& schema = *engine.getSchema();
    for (Predicate* predicate : schema.getPredicates()) {
        if (name == predicate->getName() && arity >= 0 && static_cast<uint32>(arity) == predicate->getArity()) {
            return *schema.getPredicateTable(predicate);
        }
    }
    throw std::runtime_error(msg::predicateNotFound(name, arity));
}

} // namespace orvane
