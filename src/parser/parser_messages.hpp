#pragma once

#include <string>

#include "core/numeric_types.hpp"

// The texts the parser layer reports, kept in one place so that code and tests share them.
namespace orvane::parser_messages {

// Director and parse outcome.
inline constexpr const char* NO_INPUT_FILES = "No input files.";
inline constexpr const char* CANNOT_OPEN_INPUT = "Can't open input";
inline constexpr const char* STDIN_PARSE_FAILED = "Aborting due to parser errors.";
inline constexpr const char* GENERIC_ERROR = "Generic error";
inline constexpr const char* STDIN_NAME = "STDIN";
inline constexpr const char* STRING_NAME = "<string>";
inline constexpr const char* ABORT_UNSAFE_RULE = "aborting due to unsafe rule.";
inline constexpr const char* ABORT_PARSER_ERRORS = "aborting due to parser errors.";
inline constexpr const char* LEXICAL_ERROR_PREFIX = "Lexical syntax error (";

// Rules, facts and atoms.
inline constexpr const char* SAFETY_ERROR_PREFIX = "--> Safety Error: ";
std::string externalFunctionMissing(const std::string& name, const std::string& parameterTypes);
std::string namedParameterKeyNotString(const std::string& key);
std::string multiAssignmentMismatch(uint64 variables, uint64 functions);
std::string numberOutOfRange(const std::string& text);
std::string rangeBoundsReversed(int64 low, int64 high);
std::string rangeFactTooLarge(const std::string& predicate);
std::string factColumnConflict(const std::string& predicate, uint64 column, const std::string& columnType,
                               const std::string& valueType);
std::string unsupportedConstruct(const char* construct);
inline constexpr const char* DISJUNCTIVE_HEAD = "disjunctive heads";
inline constexpr const char* CHOICE_HEAD = "choice heads";
inline constexpr const char* WEAK_CONSTRAINT = "weak constraints";
inline constexpr const char* LIST_TERM = "list terms";
inline constexpr const char* FUNCTIONAL_TERM = "functional terms";
inline constexpr const char* CLASSICAL_NEGATION = "classical negation";
inline constexpr const char* EXISTENTIAL_ATOM = "existential atoms";
inline constexpr const char* NEGATED_EXTERNAL_ATOM = "negated external atoms";
inline constexpr const char* SEVERAL_AGGREGATE_ELEMENTS = "aggregates with several elements";
std::string unknownAggregateFunction(const std::string& name);

// Directives.
inline constexpr int64 MAX_LIMIT = 1024;
inline constexpr const char* EMPTY_DIRECTIVE =
    "Error: empty directive. Please provide a directive name immediately after '#', without spaces.";
inline constexpr const char* UNSUPPORTED_DIRECTIVE_PREFIX = "Error: not supported directive: ";
std::string limitNotANumber(const std::string& value);
std::string limitNotPositive(const std::string& value);
std::string limitTooLarge();
inline constexpr const char* BAD_ORDER_MODIFIER = "create_sort_key modifier must start with either ASC or DESC";
inline constexpr const char* ORDER_NEEDS_CLASSICAL_HEAD = "order by directive support only classical atom.";
std::string orderVariableNotInHead(const std::string& name);
inline constexpr const char* ORDER_WITHOUT_LIMIT =
    "unsupported order by directive without a limit. Please add a #limit directive.";

// SQL statements.
inline constexpr const char* WHERE_SUBQUERY_MISMATCH = "Internal error: WHERE subquery predicate context mismatch";
inline constexpr const char* IN_SUBQUERY_MISMATCH = "Internal error: IN WHERE subquery predicate context mismatch";
std::string unsupportedExternalTable(const std::string& path);
std::string orderVariableNotInSelect(const std::string& name);
std::string arityOutOfRange(const std::string& text);
inline constexpr const char* FROM_SUBQUERY_MISMATCH = "Internal error: FROM subquery context mismatch";
inline constexpr const char* WHERE_GROUP_MISMATCH = "Internal error: WHERE group context mismatch";
inline constexpr const char* SQL_EXPRESSION_MISMATCH = "Internal error: SQL expression context mismatch";
inline constexpr const char* SQL_AGGREGATE_OUTSIDE_SELECT =
    "Error: aggregate functions are only supported in the SELECT list.";
inline constexpr const char* SQL_SEVERAL_AGGREGATES_IN_ITEM =
    "Error: a SELECT item may apply at most one aggregate function.";

} // namespace orvane::parser_messages
