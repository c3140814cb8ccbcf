#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane::sql::translation_messages {

// Refusals of the SQL translation, shared by code and tests.

inline std::string predicateNotFound(const std::string& name) {
    return "Predicate '" + name + "' not found in schema.";
}
inline std::string predicateAmbiguous(const std::string& name) {
    return "Predicate '" + name + "' is ambiguous: multiple arities exist. Use '" + name + "/N' to specify arity.";
}
inline std::string tableExists(const std::string& alias) { return "Table " + alias + " already exists."; }
inline constexpr const char* ONLY_EXT_TABLES = "Only  ext table are supported :(";
inline std::string unknownColumn(const std::string& column) {
    return "Column " + column + " does not exist or is in conflict with other tables.";
}
inline constexpr const char* STAR_WITH_OTHER_ITEMS =
    "Error, found a start with other select items, if you want to use * please do not specify additional select "
    "items.";
inline std::string groupByExpression(const std::string& item) {
    return "Group by with expression not supported: " + item;
}
inline std::string notInGroupBy(const std::string& column) {
    return "Column " + column + " does not belong in groups column.";
}
inline std::string unsupportedFromItem(const std::string& item) { return "Type '" + item + "' is not supported."; }
inline constexpr const char* LIKE_PATTERN_NOT_CONSTANT =
    "LIKE operator requires a constant string pattern on the right side";
inline constexpr const char* ORDER_WITHOUT_LIMIT =
    "Unsupported order by directive without a limit. Please add a #limit directive.";
inline std::string unsupportedExportFormat(const std::string& path) {
    return "Unsupported file format: " + path + ". The export path must end with '.csv'.";
}
inline constexpr const char* LIKE_IN_GROUP = "LIKE operator inside grouped WHERE conditions is not supported";
inline constexpr const char* LIKE_IN_OR = "LIKE operator inside OR conditions is not supported";
inline constexpr const char* SUBQUERY_IN_GROUP = "Subquery predicate inside grouped WHERE conditions is not supported";
inline constexpr const char* IN_SUBQUERY_IN_GROUP =
    "IN/NOT IN subquery inside grouped WHERE conditions is not supported";
inline constexpr const char* SUBQUERY_IN_OR = "Subquery predicate inside OR conditions is not supported";
inline constexpr const char* IN_SUBQUERY_IN_OR = "IN/NOT IN subquery inside OR conditions is not supported";
inline constexpr const char* SCALAR_SUBQUERY_ONE_COLUMN = "Scalar subquery in WHERE must return exactly one column";
inline constexpr const char* SCALAR_SUBQUERY_AGGREGATE =
    "Scalar subquery in WHERE must use an aggregate function (MAX, MIN, AVG, SUM, COUNT)";
inline constexpr const char* IN_SUBQUERY_ONE_COLUMN = "IN/NOT IN subquery must return exactly one column";
inline constexpr const char* SUBQUERY_FROM_EXTERNAL_ONLY = "Only external tables are supported in subquery FROM clause";
inline constexpr const char* OR_IN_SUBQUERY = "OR in scalar subquery WHERE clause is not yet supported";

// The largest number of clauses a WHERE condition may expand to in conjunctive normal form:
// each clause becomes one body atom, and the expansion is a product over OR-separated parts.
inline constexpr uint64 MAX_WHERE_CLAUSES = 4096;
inline std::string whereTooLarge(const std::string& condition) {
    return "WHERE condition is too large: its conjunctive normal form exceeds " + std::to_string(MAX_WHERE_CLAUSES) +
           " clauses: " + condition;
}
inline std::string aliasGivenTwice(const std::string& alias) {
    return "Column alias " + alias + " names more than one SELECT item.";
}
inline std::string unknownTableFunction(const std::string& item) {
    return "Table function of FROM item '" + item + "' is unknown or cannot be read as a table.";
}

} // namespace orvane::sql::translation_messages
