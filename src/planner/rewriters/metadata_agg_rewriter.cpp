#include "planner/rewriters/metadata_agg_rewriter.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/exception.hpp"
#include "core/string_utils.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/storage/file_system.hpp"
#include "parquet/parquet_reader.hpp"
#include "parquet/parquet_statistics.hpp"
#include "parser/predicate.hpp"
#include "planner/filters/base_statistics.hpp"

namespace orvane {

namespace {

bool assigns(Binop op) { return op == Binop::ASSIGN || op == Binop::EQUAL; }

// "V = #f{...}" or "#f{...} = V" with no other guard: as written, before the per-rule
// rewriters mark it an assignment.
const Term* assignedOfSingle(const Atom& aggregate) {
    const auto& terms = aggregate.getTerms();
    if (assigns(aggregate.getBinop()) && aggregate.getSecondBinop() == Binop::NONE && !terms.empty()) {
        return &terms[0];
    }
    if (assigns(aggregate.getSecondBinop()) && aggregate.getBinop() == Binop::NONE && terms.size() > 1) {
        return &terms[1];
    }
    return nullptr;
}

// The variables an aggregate assigns, one per function, or nothing when it is no assignment.
std::optional<std::vector<const Term*>> assignmentTerms(const Atom& aggregate) {
    std::vector<const Term*> assigned;
    if (aggregate.isMultiAggregate()) {
        for (uint64 i = 0; i < aggregate.getNumAggregateFunctions(); i++) {
            assigned.push_back(&aggregate.getTerms()[i]);
        }
    } else if (const Term* term = assignedOfSingle(aggregate)) {
        assigned.push_back(term);
    } else {
        return std::nullopt;
    }
    return assigned;
}

bool isReadParquet(const Atom& atom) {
    return atom.getType() == AtomType::EXTERNAL && atom.getExternalFunctionName() == "&read_parquet" &&
           atom.getInputValues().size() == 1;
}

// An aggregate without explicit groups whose own body is exactly one atom: the rule's only
// body atom, in a rule of one head atom.
const Atom* singleAggregateOf(const Rule& rule) {
    if (rule.getHead().size() != 1 || rule.getBody().size() != 1) {
        return nullptr;
    }
    const Atom& aggregate = rule.getBody()[0];
    if (aggregate.getType() != AtomType::AGGREGATION || !aggregate.getAggGroupTerms().empty() ||
        aggregate.getAggsAtoms().size() != 1) {
        return nullptr;
    }
    return &aggregate;
}

bool isIdentifier(const Term& term) {
    return isNamedVariable(term) && variableName(term) == Predicate::INTERNAL_ID_VAR;
}

// The head with every variable replaced by its constant, or nothing when one has none.
std::optional<std::vector<Term>> constantHead(const Atom& head,
                                              const std::unordered_map<std::string, Term>& constants) {
    std::vector<Term> terms;
    for (const Term& term : head.getTerms()) {
        if (term.getType() != TermType::VARIABLE) {
            terms.push_back(term);
            continue;
        }
        auto found = constants.find(variableName(term));
        if (found == constants.end()) {
            return std::nullopt;
        }
        terms.push_back(found->second);
    }
    return terms;
}

void replaceByFacts(Rule& rule, std::vector<Term>&& terms) {
    Predicate* predicate = rule.getHead()[0].getPredicate();
    rule.getHead().clear();
    rule.getHead().push_back(Atom::createClassicalAtom(predicate, std::move(terms)));
    rule.getBody().clear();
}

// Whether every row group of the file bounds the column with values of its own: a missing
// bound would stand for the type's extreme, which no row need hold.
bool everyGroupBounded(const ParquetReader& reader, uint64 column) {
    const auto& groups = reader.getFileMetadata().row_groups;
    if (groups.empty()) {
        return false;
    }
    for (const auto& group : groups) {
        const auto& meta = group.columns[column].meta_data;
        if (!group.columns[column].__isset.meta_data || !meta.__isset.statistics) {
            return false;
        }
        const auto& stats = meta.statistics;
        const bool hasMin = stats.__isset.min_value || stats.__isset.min;
        const bool hasMax = stats.__isset.max_value || stats.__isset.max;
        // A group of NULLs only carries no bounds and adds nothing to MIN or MAX.
        const bool onlyNulls = stats.__isset.null_count && stats.null_count == meta.num_values;
        if (!(hasMin && hasMax) && !onlyNulls) {
            return false;
        }
    }
    return true;
}

} // namespace

bool MetadataAggRewriter::filesOf(const Atom& atom, std::vector<std::string>& files) {
    if (!isReadParquet(atom)) {
        return false;
    }
    FileSystem& fs = context.fileSystem();
    const std::string path = atom.getInputValues()[0].toString();
    if (StringUtils::hasGlob(path)) {
        files = fs.glob(path);
    } else if (fs.fileExists(path)) {
        files = {path};
    } else if (fs.directoryExists(path)) {
        const std::string separator = fs.getFileSeparator();
        files = fs.glob(path + separator + "**" + separator + "*.parquet");
    } else {
        return false;
    }
    return !files.empty();
}

bool MetadataAggRewriter::countRowsFromMetadata(const Atom& atom, uint64& rows) {
    try {
        std::vector<std::string> files;
        if (!filesOf(atom, files)) {
            return false;
        }
        uint64 total = 0;
        for (const std::string& file : files) {
            ParquetReader reader(context, file);
            if (reader.numRows() < 0) {
                return false;
            }
            total += static_cast<uint64>(reader.numRows());
        }
        rows = total;
        return true;
    } catch (const std::exception&) {
        // The reader has reported its error; the aggregate is evaluated instead.
        return false;
    }
}

bool MetadataAggRewriter::minMaxFromMetadata(const Atom& atom, const std::string& variable, bool minimum,
                                             Value& value, LogicalType& type) {
    try {
        std::vector<std::string> files;
        if (!filesOf(atom, files) || files.size() != 1) {
            return false;
        }
        std::string column = variable;
        auto mapping = atom.getNamedParamters().find("columns_mapping");
        if (mapping != atom.getNamedParamters().end()) {
            column = StringUtils::parseColMapping(mapping->second.toString(), {variable}).at(variable);
        }
        ParquetReader reader(context, files[0]);
        auto found = reader.name_map.find(StringUtils::normalizeColumnName(column));
        if (found == reader.name_map.end() || !everyGroupBounded(reader, found->second)) {
            return false;
        }
        auto statistics = ParquetReader::readStatistics(reader, found->second);
        Value low;
        Value high;
        if (statistics == nullptr || !statistics->canHaveNoNull() || !statistics->getMinMax(low, high)) {
            return false;
        }
        value = minimum ? low.clone() : high.clone();
        type = reader.return_types[found->second];
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void MetadataAggRewriter::foldMinMax(std::vector<Rule>& rules) {
    for (Rule& rule : rules) {
        const Atom* aggregate = singleAggregateOf(rule);
        if (aggregate == nullptr || !isReadParquet(aggregate->getAggsAtoms()[0])) {
            continue;
        }
        const auto& functions = aggregate->getAggregateFunctions();
        const bool onlyMinMax = !functions.empty() && std::all_of(functions.begin(), functions.end(), [](auto f) {
            return f == AggregateFunctionType::MIN || f == AggregateFunctionType::MAX;
        });
        auto assigned = assignmentTerms(*aggregate);
        const auto& aggTerms = aggregate->getAggTerms();
        if (!onlyMinMax || !assigned || assigned->size() != functions.size() || aggTerms.size() < functions.size()) {
            continue;
        }
        std::unordered_map<std::string, Term> constants;
        bool answered = true;
        for (uint64 i = 0; i < functions.size() && answered; i++) {
            const Term& target = *(*assigned)[i];
            const Term& aggregated = aggTerms[i];
            Value value;
            LogicalType type;
            answered = isNamedVariable(target) && isNamedVariable(aggregated) &&
                       constants.count(variableName(target)) == 0 &&
                       minMaxFromMetadata(aggregate->getAggsAtoms()[0], variableName(aggregated),
                                          functions[i] == AggregateFunctionType::MIN, value, type);
            if (answered) {
                Term constant(std::move(value));
                constant.setLogicalType(type);
                constants.emplace(variableName(target), std::move(constant));
            }
        }
        const Atom& head = rule.getHead()[0];
        if (!answered || head.getType() != AtomType::CLASSICAL || head.getPredicate() == nullptr) {
            continue;
        }
        if (auto terms = constantHead(head, constants)) {
            replaceByFacts(rule, std::move(*terms));
        }
    }
}

// Rule `index` counts the rows of a predicate P that one other rule fills from Parquet files:
// then the count is the footers' row total. It must count rows, not distinct values: its
// terms hold the row identifier, and every other counted variable stands where P's rule has
// a constant (never NULL). P must be internal, kept as a bag, and read nowhere else, since
// its rule is removed.
bool MetadataAggRewriter::countRows(std::vector<Rule>& rules, uint64 index, std::vector<uint64>& removed) {
    const Atom* aggregate = singleAggregateOf(rules[index]);
    if (aggregate == nullptr || aggregate->getAggregateFunctions() !=
                                    std::vector<AggregateFunctionType>{AggregateFunctionType::COUNT}) {
        return false;
    }
    const Atom& counted = aggregate->getAggsAtoms()[0];
    Predicate* predicate = counted.getPredicate();
    if (counted.getType() != AtomType::CLASSICAL || predicate == nullptr || !predicate->isInternal() ||
        predicate->isDistinct() || context.options().distinct) {
        return false;
    }
    std::vector<uint64> defining;
    uint64 uses = 0;
    for (uint64 r = 0; r < rules.size(); r++) {
        for (const Atom& head : rules[r].getHead()) {
            if (head.getPredicate() == predicate) {
                defining.push_back(r);
            }
        }
        for (const Atom& atom : rules[r].getBody()) {
            std::unordered_set<Predicate*> predicates;
            atom.getPredicates(predicates);
            uses += predicates.count(predicate);
        }
    }
    if (defining.size() != 1 || defining[0] == index || uses != 1) {
        return false;
    }
    Rule& source = rules[defining[0]];
    if (source.getHead().size() != 1 || source.getBody().size() != 1) {
        return false;
    }
    const auto& sourceHead = source.getHead()[0].getTerms();
    bool countsRows = false;
    for (const Term& term : aggregate->getAggTerms()) {
        if (isIdentifier(term)) {
            countsRows = true;
            continue;
        }
        if (!isNamedVariable(term)) {
            return false;
        }
        const auto& terms = counted.getTerms();
        auto position = std::find_if(terms.begin(), terms.end(), [&](const Term& t) {
            return isNamedVariable(t) && variableName(t) == variableName(term);
        });
        const auto k = static_cast<uint64>(position - terms.begin());
        if (position == terms.end() || k >= sourceHead.size() || sourceHead[k].getType() != TermType::CONSTANT) {
            return false;
        }
    }
    auto assigned = assignmentTerms(*aggregate);
    const Atom& head = rules[index].getHead()[0];
    uint64 total = 0;
    if (!countsRows || !assigned || assigned->size() != 1 || !isNamedVariable(*(*assigned)[0]) ||
        head.getType() != AtomType::CLASSICAL || head.getPredicate() == nullptr ||
        !countRowsFromMetadata(source.getBody()[0], total)) {
        return false;
    }
    std::unordered_map<std::string, Term> constants;
    constants.emplace(variableName(*(*assigned)[0]), Term::createSmallestConstantNumericTerm(total));
    auto terms = constantHead(head, constants);
    if (!terms) {
        return false;
    }
    replaceByFacts(rules[index], std::move(*terms));
    removed.push_back(defining[0]);
    return true;
}

void MetadataAggRewriter::rewrite(std::vector<Rule>& rules) {
    foldMinMax(rules);
    std::vector<uint64> removed;
    for (uint64 i = 0; i < rules.size(); i++) {
        countRows(rules, i, removed);
    }
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*it));
    }
}

} // namespace orvane
