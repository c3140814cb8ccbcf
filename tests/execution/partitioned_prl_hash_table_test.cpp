#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "core/exception.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

class PartitionedPRLHashTableTest : public ::testing::Test {
protected:
    static std::vector<KeyRow> scanAll(PartitionedPRLHashTable& table, uint64 step) {
        std::vector<KeyRow> rows;
        DataChunk chunk;
        chunk.initialize(table.getTypes());
        for (uint64 position = 0;; position += step) {
            chunk.reset();
            if (table.scan(position, chunk, step) == 0) {
                break;
            }
            for (uint64 i = 0; i < chunk.count; i++) {
                rows.push_back(keyRowAt(chunk, i));
            }
        }
        return rows;
    }

    // The partition (of 4) that a one-BIGINT-column row lands in.
    static uint64 partitionOfValue(int64 value) {
        DataChunk chunk;
        chunk.initialize({bigintType()});
        chunk.columns[0].setValue(0, Value(value));
        chunk.count = 1;
        Vector hashes(hashType());
        PRLHashTable::hashChunk(chunk, hashes);
        return reinterpret_cast<uint64*>(hashes.getData())[0] >> 62;
    }

    TableTestBuffers buffers;
};

TEST_F(PartitionedPRLHashTableTest, AnEmptyTableHoldsNothing) {
    PartitionedPRLHashTable table(buffers.bufferManager, keyRowTypes(), 4);
    EXPECT_EQ(table.getSize(), 0u);
    EXPECT_EQ(table.getPartitionsSize(), (std::vector<uint64>{0, 0, 0, 0}));
    DataChunk chunk;
    chunk.initialize(keyRowTypes());
    EXPECT_EQ(table.scan(0, chunk, STANDARD_VECTOR_SIZE), 0u);
    EXPECT_THROW(PartitionedPRLHashTable(buffers.bufferManager, keyRowTypes(), 0), GenericException);
}

// Any partition count works: one partition takes every row, and a count that is not a power
// of two fills only the partitions its top bits can name.
TEST_F(PartitionedPRLHashTableTest, PartitionCountsSelectTopHashBits) {
    struct Case {
        uint64 partitions;
        uint64 usable;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{64, 64}}) {
        PartitionedPRLHashTable table(buffers.bufferManager, {bigintType()}, c.partitions);
        DataChunk chunk;
        chunk.initialize({bigintType()});
        for (uint64 i = 0; i < STANDARD_VECTOR_SIZE; i++) {
            chunk.columns[0].setValue(i, Value(int64(i)));
        }
        chunk.count = STANDARD_VECTOR_SIZE;
        table.addChunk(chunk);
        const std::vector<uint64> sizes = table.getPartitionsSize();
        ASSERT_EQ(sizes.size(), c.partitions);
        uint64 total = 0;
        for (uint64 p = 0; p < c.partitions; p++) {
            total += sizes[p];
            if (p >= c.usable) {
                EXPECT_EQ(sizes[p], 0u) << c.partitions << " partitions";
            } else {
                EXPECT_GT(sizes[p], 0u) << c.partitions << " partitions";
            }
        }
        EXPECT_EQ(total, STANDARD_VECTOR_SIZE);
        EXPECT_EQ(table.getSize(), STANDARD_VECTOR_SIZE);
    }
}

TEST_F(PartitionedPRLHashTableTest, NewRowsComeGroupedByPartition) {
    PartitionedPRLHashTable table(buffers.bufferManager, {bigintType()}, 4);
    DataChunk chunk;
    chunk.initialize({bigintType()});
    const std::vector<int64> values = {5, 9, 5, 17, 2, 9, 40, 41, 42, 43};
    for (uint64 i = 0; i < values.size(); i++) {
        chunk.columns[0].setValue(i, Value(values[i]));
    }
    chunk.count = values.size();
    uint64 newCount = 0;
    SelectionVector newRows(STANDARD_VECTOR_SIZE);
    table.addChunk(chunk, newCount, newRows);
    ASSERT_EQ(newCount, 8u);
    std::set<int64> reported;
    uint64 previousPartition = 0;
    for (uint64 k = 0; k < newCount; k++) {
        const int64 value = values[newRows.getIndex(k)];
        EXPECT_TRUE(reported.insert(value).second) << value << " reported twice";
        const uint64 partition = partitionOfValue(value);
        EXPECT_GE(partition, previousPartition);
        previousPartition = partition;
    }
}

// Rows stored by a call before a later partition fails are still counted.
TEST_F(PartitionedPRLHashTableTest, TheSizeCountsRowsStoredBeforeAFailure) {
    PartitionedPRLHashTable table(buffers.bufferManager, {bigintType()}, 4);
    std::vector<int64> early;
    std::vector<int64> late;
    for (int64 value = 0; early.size() < 3 || late.size() < 3; value++) {
        const uint64 partition = partitionOfValue(value);
        if (partition == 0 && early.size() < 3) {
            early.push_back(value);
        } else if (partition == 3 && late.size() < 3) {
            late.push_back(value);
        }
    }
    // Partition 3 keeps BIGINT rows; the table then takes INTEGER rows, which partition 0
    // (created afresh) stores and partition 3 cannot.
    DataChunk chunk;
    chunk.initialize({bigintType()});
    chunk.columns[0].setValue(0, Value(late[0]));
    chunk.count = 1;
    table.addChunk(chunk);
    ASSERT_EQ(table.getSize(), 1u);
    const LogicalType integer(LogicalTypeId::INTEGER);
    table.setTypes({integer});
    DataChunk mixed;
    mixed.initialize({integer});
    for (uint64 i = 0; i < 3; i++) {
        mixed.columns[0].setValue(2 * i, Value(int32(early[i])));
        mixed.columns[0].setValue(2 * i + 1, Value(int32(late[i])));
    }
    mixed.count = 6;
    EXPECT_ANY_THROW(table.addChunk(mixed));
    const std::vector<uint64> sizes = table.getPartitionsSize();
    EXPECT_EQ(table.getSize(), sizes[0] + sizes[3]);
    EXPECT_EQ(sizes[3], 1u);
}

TEST_F(PartitionedPRLHashTableTest, ScansAppendAndContinueInTheNextPartition) {
    PartitionedPRLHashTable table(buffers.bufferManager, {bigintType()}, 4);
    DataChunk chunk;
    chunk.initialize({bigintType()});
    for (uint64 i = 0; i < 3000; i++) {
        chunk.columns[0].setValue(i % STANDARD_VECTOR_SIZE, Value(int64(i)));
        if (i % STANDARD_VECTOR_SIZE == STANDARD_VECTOR_SIZE - 1 || i == 2999) {
            chunk.count = i % STANDARD_VECTOR_SIZE + 1;
            table.addChunk(chunk);
            chunk.reset();
        }
    }
    const std::vector<uint64> sizes = table.getPartitionsSize();
    const uint64 position = sizes[0] - 2;
    DataChunk out;
    out.initialize({bigintType()});
    out.columns[0].setValue(0, Value(int64(-7)));
    out.count = 1;
    ASSERT_EQ(table.scan(position, out, 5), 6u);
    EXPECT_EQ(out.getValue(0, 0).getValueUnsafe<int64>(), -7);
    DataChunk single;
    single.initialize({bigintType()});
    for (uint64 i = 0; i < 5; i++) {
        single.reset();
        ASSERT_EQ(table.scan(position + i, single, 1), 1u);
        EXPECT_EQ(out.getValue(0, i + 1), single.getValue(0, 0));
    }
    single.reset();
    EXPECT_EQ(table.scan(table.getSize(), single, 5), 0u);
}

// Many threads insert overlapping random rows at once: every row is stored once, and across
// all calls each stored row is reported new exactly once.
TEST_F(PartitionedPRLHashTableTest, ConcurrentInsertsMatchASetModel) {
    const uint64 seed = 8861;
    SCOPED_TRACE("seed " + std::to_string(seed));
    constexpr uint64 THREADS = 8;
    constexpr uint64 ROWS_PER_THREAD = 30000;
    PartitionedPRLHashTable table(buffers.bufferManager, keyRowTypes(), 4);
    std::vector<std::vector<KeyRow>> input(THREADS);
    std::set<KeyRow> model;
    std::mt19937_64 random(seed);
    for (auto& rows : input) {
        rows.resize(ROWS_PER_THREAD);
        for (KeyRow& row : rows) {
            row = randomKeyRow(random, 20000);
            model.insert(row);
        }
    }
    std::vector<std::vector<KeyRow>> reported(THREADS);
    std::vector<std::thread> workers;
    for (uint64 t = 0; t < THREADS; t++) {
        workers.emplace_back([&, t] {
            std::mt19937_64 local(seed + t);
            DataChunk chunk;
            chunk.initialize(keyRowTypes());
            SelectionVector newRows(STANDARD_VECTOR_SIZE);
            for (uint64 offset = 0; offset < ROWS_PER_THREAD; offset += STANDARD_VECTOR_SIZE) {
                const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, ROWS_PER_THREAD - offset);
                fillKeyChunk(chunk, input[t], offset, count, local);
                uint64 newCount = 0;
                table.addChunk(chunk, newCount, newRows);
                for (uint64 k = 0; k < newCount; k++) {
                    reported[t].push_back(input[t][offset + newRows.getIndex(k)]);
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::multiset<KeyRow> allReported;
    for (const auto& rows : reported) {
        allReported.insert(rows.begin(), rows.end());
    }
    EXPECT_EQ(allReported.size(), model.size());
    EXPECT_EQ(std::set<KeyRow>(allReported.begin(), allReported.end()), model);
    EXPECT_EQ(table.getSize(), model.size());
    for (uint64 step : {uint64(1000), STANDARD_VECTOR_SIZE}) {
        const std::vector<KeyRow> scanned = scanAll(table, step);
        EXPECT_EQ(scanned.size(), model.size());
        EXPECT_EQ(std::set<KeyRow>(scanned.begin(), scanned.end()), model);
    }
}

TEST_F(PartitionedPRLHashTableTest, CombineAndCastKeepEveryRowOnce) {
    const LogicalType integer(LogicalTypeId::INTEGER);
    PartitionedPRLHashTable left(buffers.bufferManager, {integer}, 4);
    PartitionedPRLHashTable right(buffers.bufferManager, {integer}, 4);
    DataChunk chunk;
    chunk.initialize({integer});
    for (uint64 i = 0; i < 600; i++) {
        chunk.columns[0].setValue(i, Value(int32(i)));
    }
    chunk.count = 600;
    left.addChunk(chunk);
    for (uint64 i = 0; i < 600; i++) {
        chunk.columns[0].setValue(i, Value(int32(i + 300)));
    }
    right.addChunk(chunk);
    left.combine(right);
    EXPECT_EQ(left.getSize(), 900u);

    auto table = std::make_unique<PartitionedPRLHashTable>(buffers.bufferManager, std::vector<LogicalType>{integer},
                                                           4);
    table->addChunk(chunk);
    PartitionedPRLHashTable::cast(buffers.bufferManager, table, {integer});
    EXPECT_EQ(table->getTypes(), std::vector<LogicalType>{integer});
    PartitionedPRLHashTable::cast(buffers.bufferManager, table, {bigintType()});
    EXPECT_EQ(table->getTypes(), std::vector<LogicalType>{bigintType()});
    EXPECT_EQ(table->getSize(), 600u);
    DataChunk out;
    out.initialize({bigintType()});
    std::set<int64> values;
    for (uint64 position = 0; table->scan(position, out, STANDARD_VECTOR_SIZE) > 0;) {
        for (uint64 i = 0; i < out.count; i++) {
            values.insert(out.getValue(0, i).getValueUnsafe<int64>());
        }
        position += out.count;
        out.reset();
    }
    EXPECT_EQ(values.size(), 600u);
    EXPECT_EQ(*values.begin(), 300);

    auto target = std::make_unique<PartitionedPRLHashTable>(buffers.bufferManager, std::vector<LogicalType>{integer},
                                                            4);
    target->addChunk(chunk);
    PartitionedPRLHashTable::castAndCombine(buffers.bufferManager, target, left);
    EXPECT_EQ(target->getSize(), 900u);
}

} // namespace

// Large enough for the merge to run partitions on several threads; lookups without insertion
// report exactly the rows the model lacks.
TEST_F(PartitionedPRLHashTableTest, LargeCombineAndAbsentRowsMatchASetModel) {
    const uint64 seed = 5171;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    PartitionedPRLHashTable left(buffers.bufferManager, keyRowTypes(), 8);
    PartitionedPRLHashTable right(buffers.bufferManager, keyRowTypes(), 8);
    std::set<KeyRow> leftModel;
    std::set<KeyRow> model;
    DataChunk chunk;
    chunk.initialize(keyRowTypes());
    for (auto* side : {&left, &right}) {
        std::vector<KeyRow> rows(100000);
        for (KeyRow& row : rows) {
            row = randomKeyRow(random, 150000);
            model.insert(row);
            if (side == &left) {
                leftModel.insert(row);
            }
        }
        for (uint64 offset = 0; offset < rows.size(); offset += STANDARD_VECTOR_SIZE) {
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, rows.size() - offset);
            fillKeyChunk(chunk, rows, offset, count, random);
            if (side == &right) {
                Vector hashes(hashType());
                PRLHashTable::hashChunk(chunk, hashes);
                SelectionVector absent(STANDARD_VECTOR_SIZE);
                uint64 absentCount = 0;
                left.selectAbsent(hashes, chunk, absentCount, absent);
                uint64 expected = 0;
                for (uint64 i = 0; i < count; i++) {
                    expected += leftModel.count(rows[offset + i]) == 0;
                }
                ASSERT_EQ(absentCount, expected);
                for (uint64 k = 0; k < absentCount; k++) {
                    ASSERT_EQ(leftModel.count(rows[offset + absent.getIndex(k)]), 0u);
                }
            }
            side->addChunk(chunk);
        }
    }
    left.combine(right);
    EXPECT_EQ(left.getSize(), model.size());
    const std::vector<KeyRow> scanned = scanAll(left, STANDARD_VECTOR_SIZE);
    EXPECT_EQ(std::set<KeyRow>(scanned.begin(), scanned.end()), model);
}
