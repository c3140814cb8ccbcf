#include "engine/facade/text_output_builder.hpp"

#include <algorithm>
#include <iostream>

#include "core/error_handler.hpp"
#include "core/vector_operations.hpp"
#include "engine/catalog/engine_messages.hpp"

namespace orvane {

void printVal(const Value& value, std::string& out, const LogicalType& type) {
    if (value.isNull()) {
        out += "NULL";
    } else if (type.getPhysicalType() != PhysicalType::STRING) {
        out += value.toString();
    } else {
        out += '"';
        out += value.toString();
        out += '"';
    }
}

void TextOutputBuilder::outputAtoms(DataChunk& chunk, Predicate* predicate) {
    outputAtoms(chunk, predicate, std::cout);
}

void TextOutputBuilder::outputAtoms(DataChunk& chunk, Predicate* predicate, std::ostream& out) {
    const uint64 arity = predicate->getArity();
    if (chunk.columnCount() < arity) {
        ErrorHandler::errorGeneric(engine_messages::chunkNarrowerThanPredicate(
            chunk.columnCount(), predicate->getName(), predicate->getArity()));
    }
    // Every column is turned into text once, with one vectorised cast per column, before
    // the rows are formatted.
    const LogicalType text(LogicalTypeId::STRING);
    DataChunk texts;
    texts.columns.reserve(arity);
    for (uint64 j = 0; j < arity; j++) {
        if (chunk.columns[j].getType().getPhysicalType() == PhysicalType::STRING) {
            texts.columns.emplace_back(chunk.columns[j]);
        } else {
            Vector converted(text, std::max<uint64>(chunk.count, 1));
            VectorOperations::cast(chunk.columns[j], converted, chunk.count);
            texts.columns.push_back(std::move(converted));
        }
    }
    texts.count = chunk.count;
    std::string line;
    line.reserve(1024);
    for (uint64 i = 0; i < chunk.count; i++) {
        line = predicate->getName();
        line += '(';
        for (uint64 j = 0; j < arity; j++) {
            if (j > 0) {
                line += ',';
            }
            const Value value = chunk.columns[j].rowIsValid(i) ? texts.columns[j].getValue(i) : Value::null();
            printVal(value, line, chunk.columns[j].getType());
        }
        line += ").\n";
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    out.flush();
}

} // namespace orvane
