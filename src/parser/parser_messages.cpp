#include "parser/parser_messages.hpp"

namespace orvane::parser_messages {

std::string externalFunctionMissing(const std::string& name, const std::string& parameterTypes) {
    return "Error, external function " + name + " with parameters [ " + parameterTypes + "] does not exist.";
}

std::string namedParameterKeyNotString(const std::string& key) {
    return "Error, key named parameter should be a string, received: " + key;
}

std::string multiAssignmentMismatch(uint64 variables, uint64 functions) {
    return "Number of assignment variables (" + std::to_string(variables) +
           ") must match number of aggregate functions (" + std::to_string(functions) + ").";
}

std::string numberOutOfRange(const std::string& text) { return "Error: number out of range: " + text; }

std::string rangeBoundsReversed(int64 low, int64 high) {
    return "Error: the range " + std::to_string(low) + ".." + std::to_string(high) +
           " has an upper bound below its lower bound.";
}

std::string rangeFactTooLarge(const std::string& predicate) {
    return "Error: the ranges of a fact of predicate '" + predicate + "' give more rows than a table can hold.";
}

std::string factColumnConflict(const std::string& predicate, uint64 column, const std::string& columnType,
                               const std::string& valueType) {
    return "Error: conflicting types in column " + std::to_string(column) + " of predicate '" + predicate +
           "': a " + valueType + " value in a " + columnType + " column.";
}

std::string unsupportedConstruct(const char* construct) {
    return std::string("Error: ") + construct + " are not supported.";
}

std::string unknownAggregateFunction(const std::string& name) {
    return "Error: unknown aggregate function: " + name;
}

std::string limitNotANumber(const std::string& value) {
    return "invalid value for limit directive: '" + value + ". Please specify a positive number.";
}

std::string limitNotPositive(const std::string& value) {
    return "invalid value for limit directive: '" + value + "'. Please specify a positive number.";
}

std::string limitTooLarge() { return "limit > " + std::to_string(MAX_LIMIT) + " is not currently supported :("; }

std::string orderVariableNotInHead(const std::string& name) {
    return "order by variable: '" + name + "' not found in the head. Please specify a variable in the head.";
}

std::string unsupportedExternalTable(const std::string& path) {
    return "Error, external table: " + path +
           " not supported. Please specify a supported table type (csv or parquet).";
}

std::string orderVariableNotInSelect(const std::string& name) {
    return "order by variable: '" + name + "' not found in the select. Please specify a variable in the head.";
}

std::string arityOutOfRange(const std::string& text) { return "Error: predicate arity out of range: " + text; }

} // namespace orvane::parser_messages
