#pragma once

#include <string>
#include <vector>

#include "core/data_chunk.hpp"
#include "core/vector.hpp"
#include "execution/pipeline/physical_atom.hpp"
#include "execution/operators/physical_hash_type.hpp"

namespace orvane {

class ClientContext;
class PredicateTables;
class RowLayoutJoinHashTable;

inline constexpr const char* RL_HASH_JOIN_KEY_COUNT_ERROR =
    "Row-layout hash join: the probe columns must pair one to one with the key columns";
inline constexpr const char* RL_HASH_JOIN_NO_KEY_ERROR = "Row-layout hash join: a join needs at least one key column";
inline constexpr const char* RL_HASH_JOIN_PAYLOAD_COUNT_ERROR =
    "Row-layout hash join: every payload column needs one output position";

// A task's resume point in the probe of its current input chunk.
struct RowLayoutJoinState : PhysicalAtomState {
    RowLayoutJoinState();
    // The predicate's join table; null in the build sink and in the keyless existence test.
    RowLayoutJoinHashTable* table = nullptr;
    // For each payload of the table, in its order, the operator's payload it is.
    std::vector<uint64> payloadOrder;
    uint64 chainPosition = 0;
    uint64 probeRow = 0;
    // The current input chunk's probe keys (in the table's key order and types) and their
    // hashes, computed on its first call and kept until its last.
    DataChunk keyChunk;
    Vector hashes;
    bool hashed = false;
};

// The build sink's shared table: every task of the build rule adds to this one table.
struct RowLayoutJoinGlobalState : GlobalPhysicalAtomState {
    RowLayoutJoinHashTable* table = nullptr;
};

// Equality join of the pipeline's rows with a stored predicate through the predicate's
// cached row-layout join table for (keys, payloads). As a build sink it fills that table from
// a scan of the predicate; as a probe operator it either joins (one output row per stored row
// with equal keys, carrying the stored payloads) or, in exist mode, passes on only the input
// rows whose keys have no equal stored key. Without key columns exist mode tests whether the
// predicate holds any row at all.
class PhysicalRowLayoutHashJoin : public PhysicalAtom {
public:
    // Probe operator: column i of probeKeys is the input column compared with key column i;
    // payload column i goes to output column projectedColumns[i].
    PhysicalRowLayoutHashJoin(ClientContext* context, const std::vector<LogicalType>& types,
                              std::vector<uint64>& projectedColumns, std::vector<uint64>& selectedColumns,
                              PredicateTables* tables, std::vector<uint64> keys, std::vector<uint64> payloads,
                              std::vector<uint64> probeKeys, bool existMode);
    // Build sink: projectedColumns picks the predicate's columns out of each incoming chunk.
    PhysicalRowLayoutHashJoin(ClientContext* context, const std::vector<LogicalType>& types,
                              std::vector<uint64>& projectedColumns, std::vector<uint64>& selectedColumns,
                              PredicateTables* tables, std::vector<uint64> keys, std::vector<uint64> payloads,
                              PhysicalHashType mode);

    AtomResult execute(ThreadContext& thread, DataChunk& input, DataChunk& output,
                       PhysicalAtomState& state) const override;
    AtomResult sink(ThreadContext& thread, DataChunk& input, PhysicalAtomState& state,
                    GlobalPhysicalAtomState& global) const override;
    void finalize(ThreadContext& thread, GlobalPhysicalAtomState& global) const override;
    bool isSink() const override { return mode == PhysicalHashType::BUILD_SINK; }
    std::string getName() const override { return "PHYSICAL_RL_HASH_JOIN"; }
    Rerun rerun() const override { return Rerun::AGAIN; }
    std::string toString() const override;
    std::unique_ptr<PhysicalAtomState> getState() const override;
    std::unique_ptr<GlobalPhysicalAtomState> getGlobalState() const override;

private:
    // One output part of the join of input; the output is left empty when the input is done.
    void executeProbe(DataChunk& input, DataChunk& output, RowLayoutJoinState& state) const;
    // The input rows without an equal stored key.
    void executeExist(DataChunk& input, DataChunk& output, RowLayoutJoinState& state) const;
    // The keyless existence test: the whole input, or nothing when the predicate has rows.
    void executeExistWithoutKeys(DataChunk& input, DataChunk& output) const;
    RowLayoutJoinHashTable* fetchTable() const;

    ClientContext* context;
    PredicateTables* tables;
    std::vector<uint64> keys;
    std::vector<uint64> payloads;
    std::vector<uint64> probeKeys;
    PhysicalHashType mode;
    bool existMode;
};

} // namespace orvane
