#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/types.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "engine/facade/builtin_functions.hpp"
#include "parser/atom.hpp"
#include "parser/term.hpp"

namespace orvane::engine_test {

// An engine context over a schema of its own, with the built-in functions registered as the
// facade registers them.
inline std::unique_ptr<ClientContext> makeContext() {
    auto context = std::make_unique<ClientContext>(std::make_unique<Schema>("default"));
    registerBuiltinFunctions(context->functions());
    return context;
}

inline PredicateTables& tablesOf(ClientContext& context, const char* name, uint32 arity) {
    Predicate* predicate = context.schema()->createPredicate(&context, name, arity);
    return *context.schema()->getPredicateTable(predicate);
}

inline void addFact(PredicateTables& tables, std::vector<Term> terms) {
    Atom fact = Atom::createClassicalAtom(tables.getPredicate(), std::move(terms));
    tables.addFact(fact);
}

inline Term typedTerm(Term term, const LogicalType& type) {
    term.setLogicalType(type);
    return term;
}

inline std::string rowText(const DataChunk& chunk, uint64 row) {
    std::string text;
    for (uint64 column = 0; column < chunk.columnCount(); column++) {
        text += (column > 0 ? "," : "") + chunk.getValue(column, row).toString();
    }
    return text;
}

// Every row of the chunk collection, in order, as its values joined by ",".
inline std::vector<std::string> storedRows(PredicateTables& tables) {
    std::vector<std::string> rows;
    ChunkCollection& chunks = tables.getChunks();
    for (uint64 i = 0; i < chunks.chunkCount(); i++) {
        for (uint64 row = 0; row < chunks.getChunk(i).count; row++) {
            rows.push_back(rowText(chunks.getChunk(i), row));
        }
    }
    return rows;
}

inline std::vector<uint64> chunkSizes(PredicateTables& tables) {
    std::vector<uint64> sizes;
    for (uint64 i = 0; i < tables.getChunks().chunkCount(); i++) {
        sizes.push_back(tables.getChunks().getChunk(i).count);
    }
    return sizes;
}

// A chunk of BIGINT columns holding the rows.
inline DataChunk bigintChunk(const std::vector<std::vector<int64>>& rows, uint64 columns) {
    DataChunk chunk;
    chunk.initialize(std::vector<LogicalType>(columns, LogicalType(LogicalTypeId::BIGINT)));
    if (rows.size() > chunk.capacity) {
        chunk.resize(rows.size());
    }
    for (uint64 row = 0; row < rows.size(); row++) {
        for (uint64 column = 0; column < columns; column++) {
            chunk.setValue(column, row, Value(rows[row][column]));
        }
    }
    chunk.count = rows.size();
    return chunk;
}

} // namespace orvane::engine_test
