#include "engine/catalog/engine_messages.hpp"

namespace orvane::engine_messages {

std::string missingPredicate(const std::string& name, uint32 arity) {
    return "The schema holds no predicate '" + name + "' of arity " + std::to_string(arity);
}

std::string noEngineContext(const std::string& predicate) {
    return "The tables of predicate '" + predicate + "' have no engine context, so they cannot hold row tables";
}

std::string unknownColumnType(uint64 column, const std::string& predicate) {
    return "Cannot infer type for column " + std::to_string(column) + " of predicate '" + predicate +
           "'. Please check that not all facts have NULL in this column.";
}

std::string factValueNotConvertible(const std::string& value, const std::string& type, uint64 column,
                                    const std::string& predicate) {
    return "Cannot convert the value " + value + " to " + type + " in column " + std::to_string(column) +
           " of predicate '" + predicate + "'";
}

std::string chunkNarrowerThanPredicate(uint64 columns, const std::string& predicate, uint32 arity) {
    return "Cannot print a chunk of " + std::to_string(columns) + " columns as facts of predicate '" + predicate +
           "' of arity " + std::to_string(arity);
}

std::string columnTypesConflict(uint64 column, const std::string& predicate, const std::string& stored,
                                const std::string& incoming) {
    return "Column " + std::to_string(column) + " of predicate '" + predicate + "' holds " + stored +
           " values and cannot take " + incoming + " values";
}

std::string columnCountMismatch(uint64 columns, const std::string& predicate, uint32 arity) {
    return "Cannot store rows of " + std::to_string(columns) + " columns in predicate '" + predicate + "' of arity " +
           std::to_string(arity);
}

std::string outOfMemoryStoring(const std::string& predicate, uint32 arity, const std::string& reason) {
    return "Out of memory while storing the rows of predicate '" + predicate + "' of arity " +
           std::to_string(arity) + ": " + reason;
}

} // namespace orvane::engine_messages
