#include "engine/catalog/range_fact_expansion.hpp"

#include <algorithm>

#include "engine/catalog/fact_columns.hpp"

namespace orvane {

std::vector<std::unique_ptr<DataChunk>> getChunksFromRange(Atom& fact, const std::vector<LogicalType>& types) {
    std::vector<std::unique_ptr<DataChunk>> result;
    const uint64 total = rangeFactRows(fact);
    const std::vector<Term>& terms = fact.getTerms();
    // Range columns are generated as BIGINT; each one's stride is the number of combinations
    // of the ranges before it, so that every combination appears exactly once.
    std::vector<LogicalType> generated = types;
    std::vector<int64> strides(terms.size(), 0);
    std::vector<Value> constants(terms.size());
    int64 stride = 1;
    for (uint64 i = 0; i < terms.size(); i++) {
        if (terms[i].getType() == TermType::RANGE) {
            const IntervalTerm interval = terms[i].getInterval();
            generated[i] = LogicalType(LogicalTypeId::BIGINT);
            strides[i] = stride;
            stride *= static_cast<int64>(interval.high) - interval.low + 1;
        } else {
            constants[i] = factCellValue(terms[i], types[i], *fact.getPredicate(), i);
        }
    }
    for (uint64 offset = 0; offset < total; offset += STANDARD_VECTOR_SIZE) {
        auto chunk = std::make_unique<DataChunk>();
        chunk->initializeEmpty(generated);
        for (uint64 i = 0; i < terms.size(); i++) {
            if (terms[i].getType() == TermType::RANGE) {
                const IntervalTerm interval = terms[i].getInterval();
                chunk->columns[i].sequence(interval.low, static_cast<int64>(offset), strides[i], interval.high);
            } else {
                chunk->columns[i].reference(constants[i]);
            }
        }
        chunk->count = std::min<uint64>(STANDARD_VECTOR_SIZE, total - offset);
        if (chunk->count < STANDARD_VECTOR_SIZE) {
            chunk->normalify();
            chunk->resize(STANDARD_VECTOR_SIZE);
        }
        chunk->cast(types);
        result.push_back(std::move(chunk));
    }
    return result;
}

} // namespace orvane
