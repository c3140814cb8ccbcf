#pragma once

#include <string>

#include "core/numeric_types.hpp"

namespace orvane::engine_messages {

// Texts of the engine context, the schemas and the predicate tables, shared by code and tests.

inline constexpr const char* BUFFER_MANAGER_IN_USE =
    "Cannot replace the buffer manager while predicate tables hold its blocks";
inline constexpr const char* ARITH_IN_FACT = "Arith term in fact not implemented!";
inline constexpr const char* CASTING_WARNING =
    "Casting predicate tables of type %s. For better optimization, set the table types explicitly using directives.";

std::string missingPredicate(const std::string& name, uint32 arity);
std::string noEngineContext(const std::string& predicate);
std::string unknownColumnType(uint64 column, const std::string& predicate);
std::string factValueNotConvertible(const std::string& value, const std::string& type, uint64 column,
                                    const std::string& predicate);
std::string chunkNarrowerThanPredicate(uint64 columns, const std::string& predicate, uint32 arity);
std::string columnTypesConflict(uint64 column, const std::string& predicate, const std::string& stored,
                                const std::string& incoming);
std::string columnCountMismatch(uint64 columns, const std::string& predicate, uint32 arity);
std::string outOfMemoryStoring(const std::string& predicate, uint32 arity, const std::string& reason);

} // namespace orvane::engine_messages
