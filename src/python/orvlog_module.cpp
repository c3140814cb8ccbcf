#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/exception.hpp"
#include "python/py_orvane.hpp"
#include "python/py_predicate_table.hpp"
#include "python/python_messages.hpp"

namespace py = pybind11;
using orvane::PyOrvane;
using orvane::python::PyPredicateTable;

// The binding layer also refuses an interpreter other than the 3.11 it was built for, with
// "Python version mismatch: ..." as an ImportError.
PYBIND11_MODULE(orvlog, module) {
    module.doc() = orvane::python_messages::MODULE_DOC;

    // The engine's messages may quote program or file text that is not valid UTF-8; such bytes
    // show as replacement characters instead of emptying the whole message.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) {
                std::rethrow_exception(raised);
            }
        } catch (const orvane::OrvaneException& error) {
            const std::string text = error.what();
            py::object message = py::reinterpret_steal<py::object>(
                PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
            PyErr_SetObject(PyExc_RuntimeError, message.ptr());
        }
    });

    py::class_<PyPredicateTable>(module, "PredicateTable",
                                 "Represents the result of a predicate query.\n\n"
                                 "Call tuples() to materialize and retrieve the rows.")
        .def("tuples", &PyPredicateTable::tuples, "Materialize and return the rows as a list of tuples.")
        .def("to_df", &PyPredicateTable::toDf, py::arg("col_names") = std::vector<std::string>(),
             "Materialize and return the rows as a pandas dataframe.")
        .def_readonly("name", &PyPredicateTable::name, "Predicate name.")
        .def_readonly("arity", &PyPredicateTable::arity, "Predicate arity (number of columns).")
        .def("__len__", &PyPredicateTable::len);

    py::class_<PyOrvane, std::shared_ptr<PyOrvane>>(
        module, "db",
        "Orvane Datalog/SQL analytics engine.\n\n"
        "Instantiate with an optional dict of CLI flags, e.g. {'-t': '4', '-d': '', '-a': ''}.")
        .def(py::init<const std::map<std::string, std::string>&>(),
             py::arg("args") = std::map<std::string, std::string>(),
             "\nCreate a OrvaneDB instance.\n\n"
             "args: dict mapping CLI flags to values, e.g. {\"-t\": \"4\", \"-d\": \"\", \"-a\": \"\"}\n"
             "Boolean flags (like --distinct, --print-all) use an empty string as value.\n")
        .def("run", &PyOrvane::run, py::arg("program"), "Run a Datalog/SQL program given as a string.")
        .def("sql", &PyOrvane::sql, py::arg("program"), py::arg("alias") = "", py::arg("overwrite") = true,
             "Run a SQL program given as a string (no %@sql prefix needed). If alias is provided, wraps the "
             "query as (query) AS alias. If overwrite is True (default), any existing predicate with the same "
             "alias is deleted before executing the query.")
        .def("explain", &PyOrvane::explain, py::arg("program"),
             "Parse a Datalog/SQL program and return the generated Datalog rules as a string without "
             "executing them (equivalent to --print-program CLI flag).")
        .def("run_file", &PyOrvane::runFile, py::arg("filepath"), "Run a program from a file.")
        .def("get_output_predicates", &PyOrvane::getOutputPredicates,
             "Return list of (name, arity) tuples for non-internal predicates.")
        .def("get_table", &PyOrvane::getTable, py::arg("name"), py::arg("arity") = -1,
             "Return a PredicateTable for the given predicate name and arity. Call .tuples() on the result "
             "to materialize the rows.")
        .def("load_df", &PyOrvane::loadDf, py::arg("df"), py::arg("alias"),
             "Load a pandas DataFrame as a predicate with the given alias name. The alias must start with "
             "a lowercase letter [a-z].")
        .def("remove_table", &PyOrvane::removeTable, py::arg("name"), py::arg("arity"),
             "Remove a predicate table by name and arity. Raises RuntimeError if the predicate does not "
             "exist.");
}
