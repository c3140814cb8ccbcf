#pragma once

#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "engine/catalog/scan_rows.hpp"
#include "execution/operators/expression.hpp"
#include "execution/functions/function_data.hpp"
#include "parser/rule.hpp"
#include "planner/filters/table_filter_set.hpp"

namespace orvane {


class ClientContext;
class JoinHashTable;
class PhysicalAtom;
class PhysicalRule;
class PredicateTables;
class RowLayoutJoinHashTable;

// The position, in the aggregate's input atom, of the term that function i aggregates.
uint64 getAggPayloadIndex(const Atom& atom, uint64 i);
// For each function of the aggregate, its index among the results of the input predicate's table.
std::vector<uint64> findPayloadIndices(const Atom& atom, PredicateTables* tables);

// Turns one rewritten rule into physical rules: binds every variable to a rule column with a
// type, then builds the pipeline (source, operators in body order, sink) and the build rules
// that fill the join tables the pipeline reads. One optimizer serves a whole batch; `clear`
// forgets the rule but keeps the record of the join tables this batch's build rules fill.
//
// In a recursive batch a rule with k atoms over predicates being iterated becomes k physical
// rules: variant i reads the delta of its i-th such atom, moved to the front as the source,
// and the full tables of the others, whose join tables are rebuilt once per batch since the
// full tables grow with every iteration.
class PhysicalOptimizer {
public:
    using BuiltRules = std::vector<std::shared_ptr<PhysicalRule>>;
    static constexpr uint64 NO_DELTA_ATOM = std::numeric_limits<uint64>::max();

    PhysicalOptimizer(ClientContext& context, bool recursive);
    virtual ~PhysicalOptimizer();
    PhysicalOptimizer(const PhysicalOptimizer&) = delete;
    PhysicalOptimizer& operator=(const PhysicalOptimizer&) = delete;

    // The first head's predicate mapped to the types of its columns; empty for a rule that
    // cannot produce anything.
    virtual std::unordered_map<Predicate*, std::vector<LogicalType>> getHeadTypes(Rule& rule);
    // Build rules first, then the rule's own physical rules; empty for a skipped rule.
    virtual BuiltRules optimize(Rule& rule);
    virtual void clear();
    // Whether optimize skipped a rule or variant since the optimizer was made.
    bool hasSkippedRules() const { return skippedRules; }

    // Whether a positive atom reads an empty table, so that the rule derives nothing.
    bool canBeSkipped(Rule& rule);
    void findColsAndTypes(Rule& rule);

    // Binding of one body atom: each appends one entry to atomColumns and atomPositions.
    void findColsAndTypesClassicalAtom(Atom& atom);
    // A fresh rule column for a variable given its value here; a second value for it is refused.
    uint64 giveNewColumn(const std::string& name, const LogicalType& type);
    void findColsAndTypesBuiltin(Atom& atom);
    void findColsAndTypesExternalAtom(Atom& atom, uint64 index, std::vector<Atom>& body);
    void findColsAndTypesAggregateAtom(Atom& atom);

    // Lets the table function of the atom describe its outputs; keeps its bind data under index.
    void bindExternalAtom(uint64 index, Atom& atom, std::vector<LogicalType>& types, std::vector<std::string>& names,
                          std::vector<Atom>& body);
    // The constant comparisons of the body on the external atom's outputs, by output position.
    TableFilterSet extractConstantFilters(std::vector<Atom>& body, const std::vector<std::string>& names);

    // Test only: plans joins with equality keys as bucketed hash joins and the other joins
    // with a comparison as nested loops, so that those operators run whole programs. Process
    // wide; set before planning starts.
    static void setBucketedJoinsForTesting(bool enabled);
    static bool bucketedJoinsForTesting();

    // Read by tests and by the operator generation.
    const std::vector<std::vector<uint64>>& getAtomColumns() const { return atomColumns; }
    const std::vector<std::vector<uint64>>& getAtomPositions() const { return atomPositions; }
    const std::vector<std::vector<uint64>>& getHeadColumns() const { return headColumns; }
    const std::vector<LogicalType>& getColumnTypes() const { return columnTypes; }

private:
    // How one classical body atom after the first joins the pipeline, decided before any
    // operator is built.
    struct JoinPlan {
        enum class Kind { NONE, HASH_JOIN, EXISTS_TEST, CROSS_PRODUCT, SORT_MERGE_JOIN, BUCKETED_HASH_JOIN, NESTED_LOOP };
        Kind kind = Kind::NONE;
        std::vector<uint64> keys;
        std::vector<uint64> probeColumns;
        std::vector<uint64> payloads;
        // The rule columns the join fills and the stored positions it reads them from.
        std::vector<uint64> outputColumns;
        std::vector<uint64> positions;
        // The chosen inequality of a sort-merge join: probe column binop build position.
        uint64 sortMergeBuildColumn = 0;
        uint64 sortMergeProbeColumn = 0;
        Binop sortMergeBinop = Binop::LESS;
        // The comparisons of the bucketed hash join or the nested loop beyond the keys: probe
        // column binop build position.
        std::vector<Expression> conditions;
    };

    BuiltRules optimizeVariant(Rule& rule, uint64 deltaAtom);
    // The body indexes of the positive atoms over predicates iterated in this batch.
    std::vector<uint64> findRecursiveAtoms(Rule& rule);
    // Refuses what the pipeline cannot run yet.
    void checkSupported(Rule& rule);
    BuiltRules createPhysicalRules(Rule& rule);
    std::unique_ptr<PhysicalAtom> generateSource(Rule& rule);
    JoinPlan planJoin(const std::unordered_set<std::string>& boundVariables, uint64 index, Rule& rule);
    void generatePhysicalJoin(JoinPlan& plan, uint64 index, Rule& rule,
                              std::vector<std::unique_ptr<PhysicalAtom>>& operators, BuiltRules& buildRules,
                              uint64& priority);
    void generateJoinRLHTBuildRules(PredicateTables* tables, std::vector<uint64>& keys,
                                    std::vector<uint64>& payloads, BuiltRules& buildRules, uint64& priority);
    // Chooses the inequality a join without equality keys runs on, if any is eligible.
    void planSortMergeJoin(JoinPlan& plan, uint64 index, Rule& rule,
                           const std::unordered_map<std::string, uint64>& termPositions,
                           const std::unordered_set<std::string>& boundVariables);
    // The test planning of a positive atom's join: the comparisons right behind it become
    // conditions of a bucketed hash join (with keys) or a nested loop (without).
    void planTestJoin(JoinPlan& plan, uint64 index, Rule& rule,
                      const std::unordered_map<std::string, uint64>& termPositions,
                      const std::unordered_set<std::string>& boundVariables);
    void generateBucketedJoin(JoinPlan& plan, PredicateTables* tables,
                              std::vector<std::unique_ptr<PhysicalAtom>>& operators, BuiltRules& buildRules,
                              uint64& priority);
    // The two rules that fill a bucketed join table (rows, then directory); priority becomes
    // at least 2, so that the probing rule runs after both.
    void generateHTBuildRules(PredicateTables* tables, std::vector<uint64>& keys, std::vector<uint64>& payloads,
                              BuiltRules& buildRules, uint64& priority);
    static std::vector<uint64> allColumns(PredicateTables* tables);
    // Appends the rule that fills a join structure through sink from every row of the table, or
    // from its delta only when rows says DELTA.
    void addScanBuildRule(PredicateTables* tables, const std::vector<LogicalType>& types,
                          std::unique_ptr<PhysicalAtom> sink, BuiltRules& buildRules, uint64& priority,
                          ScanRows rows);
    void generateSortMergeBuildRules(PredicateTables* tables, uint64 column, std::vector<uint64>& payloads,
                                     BuiltRules& buildRules, uint64& priority);
    bool isRowLayoutHTRuleHTCreated(Predicate* predicate, const std::vector<uint64>& keys,
                                    const std::vector<uint64>& payloads);
    void generatePhysicalExpression(Atom& atom, std::vector<uint64>& columns,
                                    std::vector<std::unique_ptr<PhysicalAtom>>& operators);
    void generatePhysicalExternal(uint64 index, Rule& rule, std::vector<std::unique_ptr<PhysicalAtom>>& operators);
    std::unique_ptr<PhysicalAtom> generateOutputPhysicalAtom(Rule& rule);
    // Aggregates: the table read through the input predicate of the aggregate's body, the
    // operators that read it, and the sink that fills it.
    static bool isAggregateHead(Rule& rule);
    bool aggregateHasNoGroups(const Atom& atom);
    std::vector<uint64> aggregateGroupColumns(const Atom& atom);
    std::unique_ptr<PhysicalAtom> generatePhysicalAggSource(Atom& atom, std::vector<uint64>& columns);
    void generatePhysicalAgg(Atom& atom, std::vector<uint64>& columns,
                             std::vector<std::unique_ptr<PhysicalAtom>>& operators);
    std::unique_ptr<PhysicalAtom> generateAggregateSink(Rule& rule, uint64 sourceThreads);
    // Whether the rule's body rows provably reach its head as distinct rows, so that the
    // aggregate input needs no distinct step.
    bool bodyRowsAreDistinctElements(Rule& rule);
    // A fresh rule column of the type; every operator is built after all columns exist.
    uint64 addColumn(const LogicalType& type);
    // The rows a positive atom reads: the delta of the variant's delta atom, else every row.
    uint64 rowsRead(PredicateTables& tables, bool delta);
    PredicateTables& tablesOf(Predicate* predicate);
    bool readsFullRecursiveTable(PredicateTables& tables) const;

    ClientContext& context;
    std::vector<std::vector<uint64>> atomColumns;
    std::vector<std::vector<uint64>> headColumns;
    std::vector<std::vector<uint64>> atomPositions;
    std::vector<LogicalType> columnTypes;
    std::unordered_map<std::string, uint64> columnIndex;
    std::unordered_map<std::string, LogicalType> variableTypes;
    std::unordered_map<uint64, bool> consumedAtoms;
    std::unordered_map<uint64, std::unique_ptr<FunctionData>> bindData;
    std::unordered_map<Predicate*, std::vector<RowLayoutJoinHashTable*>> builtJoinTables;
    // The bucketed join tables the build rules of this batch fill.
    std::unordered_map<Predicate*, std::vector<std::shared_ptr<JoinHashTable>>> builtBucketedTables;
    bool recursive;
    // The body index of the atom whose delta this variant reads.
    uint64 deltaAtom = NO_DELTA_ATOM;
    bool skippedRules = false;
};

} // namespace orvane
