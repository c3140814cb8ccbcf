#include "python/py_predicate_table.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/catalog/predicate_tables.hpp"
#include "python/numpy_result_conversion.hpp"
#include "python/predicate_row_walk.hpp"
#include "python/py_orvane.hpp"
#include "python/python_messages.hpp"
#include "python/tuple_conversion.hpp"

namespace orvane::python {

namespace py = pybind11;
namespace msg = python_messages;

PyPredicateTable::PyPredicateTable(std::shared_ptr<PyOrvane> owner, std::string name, int arity)
    : name(std::move(name)), arity(arity), owner_(std::move(owner)) {}

py::list PyPredicateTable::tuples() const {
    auto guard = owner_->lock();
    PredicateTables& tables = owner_->findTable(name, arity);
    PredicateRowWalk walk(tables);
    py::list list;
    const uint32 columns = tables.getPredicate()->getArity();
    walk.forEachChunk(
        [&](DataChunk& chunk) { appendChunkTuples(columns, list, chunk, chunk.getTypes()); });
    return list;
}

uint64_t PyPredicateTable::len() const {
    auto guard = owner_->lock();
    PredicateRowWalk walk(owner_->findTable(name, arity));
    return walk.rowCount();
}

py::object PyPredicateTable::toDf(const std::vector<std::string>& names) const {
    auto guard = owner_->lock();
    PredicateTables& tables = owner_->findTable(name, arity);
    std::vector<std::string> columnNames = names;
    const std::vector<LogicalType> types = tables.getTypes();
    if (columnNames.empty()) {
        for (uint64 i = 0; i < types.size(); i++) {
            columnNames.push_back(msg::COLUMN_PREFIX + std::to_string(i));
        }
    }
    py::object fromDict = py::module_::import("pandas").attr("DataFrame").attr("from_dict");
    if (columnNames.size() != types.size()) {
        throw std::invalid_argument(msg::columnNamesMismatch(columnNames.size(), types.size()));
    }
    PredicateRowWalk walk(tables);
    NumpyResultConversion conversion(types, std::max<uint64>(STANDARD_VECTOR_SIZE, walk.rowCount()));
    if (walk.chunksStored()) {
        conversion.appendChunks(walk.storedChunks(), owner_->threadCount());
    } else {
        walk.forEachChunk([&](DataChunk& chunk) { conversion.append(chunk); });
    }
    const std::set<std::string> distinctNames(columnNames.begin(), columnNames.end());
    if (distinctNames.size() == columnNames.size()) {
        py::object block = conversion.finishBlock();
        if (!block.is_none()) {
            py::list names;
            for (const std::string& name : columnNames) {
                names.append(py::str(name));
            }
            return py::module_::import("pandas").attr("DataFrame")(block, py::arg("columns") = names,
                                                                   py::arg("copy") = false);
        }
    }
    py::dict columns;
    for (uint64 i = 0; i < types.size(); i++) {
        columns[py::str(columnNames[i])] = conversion.finishColumn(i);
    }
    return fromDict(columns);
}

} // namespace orvane::python
