#pragma once

#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "core/value.hpp"
#include "parser/rule.hpp"

namespace orvane {

class ClientContext;

// Answers aggregates over Parquet files from their footers, without reading a page: a MIN or
// MAX over one file's column from its statistics, and a row count from the footers' row
// counts. A rule it answers gets constants in its head and an empty body; whenever a file,
// a column or the rule's shape does not prove the answer, the rule is left to be evaluated.
// Runs over a whole program before the aggregates rewriter.
class MetadataAggRewriter {
public:
    explicit MetadataAggRewriter(ClientContext& context) : context(context) {}

    void rewrite(std::vector<Rule>& rules);
    void foldMinMax(std::vector<Rule>& rules);
    // The total rows of the Parquet files a "&read_parquet" atom reads; false when unknown.
    bool countRowsFromMetadata(const Atom& atom, uint64& rows);
    // The smallest (or largest) value of the column `variable` reads, from one file's
    // statistics; false unless every row group has exact bounds for it.
    bool minMaxFromMetadata(const Atom& atom, const std::string& variable, bool minimum, Value& value,
                            LogicalType& type);

private:
    bool filesOf(const Atom& atom, std::vector<std::string>& files);
    bool countRows(std::vector<Rule>& rules, uint64 index, std::vector<uint64>& removed);

    ClientContext& context;
};

} // namespace orvane
