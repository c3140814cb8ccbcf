#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/vector.hpp"
#include "execution/hash_tables/join_hash_table.hpp"
#include "execution/operators/expression.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/operators/physical_hash_type.hpp"

namespace orvane {

class PredicateTables;

inline constexpr const char* HASH_JOIN_NO_CONDITION_ERROR = "Hash join: a probe needs at least one join condition";
inline constexpr const char* HASH_JOIN_KEY_COUNT_ERROR =
    "Hash join: the probe key columns must pair one to one with the key columns";
// Followed by the column number.
inline constexpr const char* HASH_JOIN_UNSTORED_COLUMN_ERROR =
    "Hash join: the join reads a column its table does not store: ";
inline constexpr const char* HASH_JOIN_CONDITION_ERROR =
    "Hash join: a join condition compares one input column with one stored column";

// A task's resume point in the probe of its current input chunk.
struct HashJoinState : PhysicalAtomState {
    JoinHashTable* table = nullptr;
    uint64 bucketPos = 0;
    uint64 probePos = 0;
    // The key hashes of the current input chunk, computed on its first call.
    Vector hashes;
    bool hashed = false;
    HashJoinState();
};

// The build rules' shared table and the hand-out of bucket ranges to directory tasks.
struct GlobalHashJoinState : GlobalPhysicalAtomState {
    JoinHashTable* table = nullptr;
    bool initialized = false;
    std::mutex lock;
    uint64 nextBucket = 0;
    std::vector<uint64> bucketRows;
};

// Join of the pipeline's rows with a stored predicate through the predicate's bucketed join
// hash table for (keys, payloads). One class in three roles: the sink of the rule that hands
// the table the predicate's chunks (BUILD_SINK; its finalize computes the directory), the
// source of the rule that copies bucket ranges into place (BUILD_DIRECTORY; its finalize
// marks the table ready), and the pipeline operator probing it (PROBE). The probe converts
// its key columns to the stored key types before hashing, so equal values of different types
// meet in one bucket; it walks single buckets only when the conditions require equal keys
// (first condition an equality, every key pair among the equalities), else every stored row.
class PhysicalHashJoin : public PhysicalAtom {
public:
    PhysicalHashJoin(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                     std::vector<uint64>& selectedColumns, PredicateTables* tables, std::vector<uint64> keys,
                     std::vector<uint64> payloads, std::vector<uint64> probeKeys, std::vector<Expression>& conditions);
    PhysicalHashJoin(const std::vector<LogicalType>& types, std::vector<uint64>& projectedColumns,
                     std::vector<uint64>& selectedColumns, PredicateTables* tables, std::vector<uint64> keys,
                     std::vector<uint64> payloads, PhysicalHashType mode);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    AtomResult getData(ThreadContext& thread, DataChunk& output, PhysicalAtomState& state,
                       GlobalPhysicalAtomState& global) const override;
    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    void combine(ThreadContext& thread, PhysicalAtomState& state, GlobalPhysicalAtomState& global) const override;
    uint64 getMaxThreads() const override;
    bool isSource() const override { return mode == PhysicalHashType::BUILD_DIRECTORY; }
    bool isSink() const override { return mode == PhysicalHashType::BUILD_SINK; }
    std::string getName() const override { return "PHYSICAL_HASH_JOIN"; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

    bool walksBuckets() const { return bucketed; }

private:
    // The hashes of the input's probe keys, each converted to its stored key type.
    void hashProbeKeys(DataChunk& input, HashJoinState& state) const;

    PredicateTables* tables;
    std::shared_ptr<JoinHashTable> table;
    std::vector<uint64> keys;
    std::vector<uint64> payloads;
    std::vector<uint64> probeKeys;
    // The join conditions as the table's pair generation reads them.
    std::vector<JoinCondition> conditions;
    PhysicalHashType mode;
    bool bucketed = false;
};

} // namespace orvane
