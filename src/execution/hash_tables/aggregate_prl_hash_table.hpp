#pragma once

#include <vector>

#include "core/numeric_types.hpp"
#include "execution/hash_tables/prl_hash_table.hpp"

namespace orvane {

class AggregateFunction;

// The grouped-aggregation form of PRLHashTable: each row is one group, its group columns
// followed by one state per aggregate. A table without group columns holds exactly one row,
// which no slot refers to.
//
// No lock of its own: one writer at a time (a worker owning the table, or a thread holding
// the partition mutex of a PartitionedAggHT); once written it may be probed and scanned by
// many threads, since probes create nothing and never resize.
class AggregatePRLHashTable : public PRLHashTable {
public:
    AggregatePRLHashTable(BufferManager& bufferManager, const std::vector<LogicalType>& groupTypes, uint64 capacity,
                          bool flag, const std::vector<AggregateFunction*>& aggregates);

    // Grouped update: hashes are DataChunk::hash over groups; payload column i is the input of
    // aggregate i. Without group columns this is the ungrouped update.
    void addChunk(Vector& hashes, DataChunk& groups, DataChunk& payload);
    // Ungrouped update: every valid payload value lands in the single row's states.
    void addChunk(DataChunk& payload) override;
    // Copies the long strings of a STRING vector (at most 1024 rows) into the table's heap and
    // points the vector at the copies, so that states may keep them.
    void internalizeStrings(Vector& vector, uint64 count);

    // Merges count (at most 1024) rows of another table with this layout, given by address
    // and hash: equal groups combine their states, new groups are created.
    void moveAndMergeStates(uint64 count, Vector& sourceAddresses, Vector& hashes);
    // The same when every group column is an integer: one byte comparison of the keys and a
    // whole-row copy for new groups.
    void moveAndMergeStatesFixed(uint64 count, Vector& sourceAddresses, Vector& hashes);
    // Merges another aggregate table whose groups may overlap this one's; takes its string heap.
    void combine(AggregatePRLHashTable& other);
    // A PRLHashTable combine of aggregate tables merges their groups and states.
    void combine(PRLHashTable& other) override;
    // Merges a table with the same layout whose groups are all absent here, without comparing
    // keys: its rows follow this table's rows in their own order. The other table hands over
    // its string heap and must be destroyed only after this one.
    void combineUnsafe(AggregatePRLHashTable& other);

    // Probe: sel receives the positions of the rows of groups whose group exists; groups and
    // the addresses are narrowed to them and result column i receives aggregate i's results.
    void fetchAggregates(Vector& hashes, DataChunk& groups, DataChunk& result, SelectionVector& sel);
    // The ungrouped result of one aggregate, as a CONSTANT vector.
    void fetchAggregates(Vector& result, uint64 aggregateIndex);
    // Up to count groups from storage position on with their results; returns their number.
    uint64 scanWithAggregates(uint64 position, DataChunk& groups, DataChunk& results, uint64 count);

    // The aggregates' return types, the types of the result columns.
    std::vector<LogicalType> getPayloadsTypes() const;
    const std::vector<AggregateFunction*>& getAggregates() const { return aggregates; }

private:
    bool grouped() const { return layout.columnCount() > 0; }
    // Whether two stored rows of this layout have equal group keys.
    bool keysEqual(const_data_ptr_t left, const_data_ptr_t right) const;
    // The single row of an ungrouped table, created on first use.
    data_ptr_t ungroupedRow(bool create);

    std::vector<AggregateFunction*> aggregates;
    // Bytes of validity and group cells compared by moveAndMergeStatesFixed.
    uint64 keyWidth = 0;
    // Whether every group column has an integer storage type, for moveAndMergeStatesFixed.
    bool integerKeys = false;
};

} // namespace orvane
