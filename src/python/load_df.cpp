#include "python/load_df.hpp"

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/string_utils.hpp"
#include "engine/facade/orvane_db.hpp"
#include "python/alias_check.hpp"
#include "python/dataframe_column_analysis.hpp"
#include "python/load_df_messages.hpp"

namespace py = pybind11;

namespace orvane::python {

namespace {

// One distinct variable per column: a normalised name already taken gets "_<n>" with the
// smallest n, counting on from its previous repeat, that is still free.
std::string variableList(const std::vector<std::string>& names) {
    std::unordered_map<std::string, uint64> repeats;
    std::unordered_set<std::string> used;
    std::string list;
    for (const std::string& name : names) {
        const std::string normalised = StringUtils::normalizeColumnName(name);
        std::string variable = normalised;
        if (used.count(variable) != 0) {
            uint64& repeat = repeats[normalised];
            do {
                repeat++;
                variable = normalised + "_" + std::to_string(repeat);
            } while (used.count(variable) != 0);
        }
        used.insert(variable);
        list += list.empty() ? variable : ", " + variable;
    }
    return list;
}

} // namespace

void loadDf(OrvaneDB& engine, RegisteredObjects& registeredObjects, const py::object& df, const std::string& alias) {
    checkAlias(alias);
    if (registeredObjects.count(alias) != 0) {
        throw std::runtime_error(load_df_messages::aliasExists(alias));
    }
    std::string variables;
    {
        std::vector<PandasScanColumn> columns;
        std::vector<LogicalType> types;
        std::vector<std::string> names;
        bindPandasColumns(df, columns, types, names);
        variables = variableList(names);
    }
    const std::string address = std::to_string(reinterpret_cast<uint64>(df.ptr()));
    const std::string head = alias + "(" + variables + ")";
    const std::string program = head + " :- &pandas_scan(" + address + ";;" + variables + "). " + head + "?";
    registeredObjects.emplace(alias, std::make_unique<RegisteredObject>(df));
    try {
        py::gil_scoped_release release;
        engine.runFromInputString(program);
        engine.getSchema()->deleteInternalPredicates();
    } catch (...) {
        // The lock is held again here: dropping the DataFrame's reference is safe.
        registeredObjects.erase(alias);
        throw;
    }
}

} // namespace orvane::python
