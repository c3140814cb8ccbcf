#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.hpp"
#include "core/vector_data.hpp"
#include "execution/hash_tables/packed_row_keys.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

std::vector<LogicalType> typesOf(const std::vector<LogicalTypeId>& ids) {
    std::vector<LogicalType> types;
    for (LogicalTypeId id : ids) {
        types.emplace_back(id);
    }
    return types;
}

// One chunk of the given rows; an empty optional is NULL.
DataChunk chunkOf(const std::vector<LogicalType>& types, const std::vector<std::vector<Value>>& rows) {
    DataChunk chunk;
    chunk.initialize(types);
    for (uint64 r = 0; r < rows.size(); r++) {
        for (uint64 c = 0; c < types.size(); c++) {
            chunk.columns[c].setValue(r, rows[r][c].isNull() ? Value::null() : rows[r][c].cast(types[c].getPhysicalType()));
        }
    }
    chunk.count = rows.size();
    return chunk;
}

std::string rowText(DataChunk& chunk, uint64 row) {
    std::string text;
    for (uint64 c = 0; c < chunk.columnCount(); c++) {
        text += chunk.getValue(c, row).toString() + "|";
    }
    return text;
}

// Every row of a set or a partitioned set, in scan order.
template <class Table>
std::vector<std::string> scanRows(Table& table) {
    std::vector<std::string> rows;
    DataChunk chunk;
    chunk.initialize(table.getTypes());
    for (uint64 position = 0; position < table.getSize(); position += chunk.count) {
        chunk.reset();
        table.scan(position, chunk, STANDARD_VECTOR_SIZE);
        for (uint64 i = 0; i < chunk.count; i++) {
            rows.push_back(rowText(chunk, i));
        }
    }
    return rows;
}

// Rows pack exactly when no value is NULL and each fits its field (64 / columns bits); the
// ones that pack come back unchanged.
TEST(PackedRowKeysTest, RowsPackWithinTheirFieldsAndComeBackUnchanged) {
    using Id = LogicalTypeId;
    constexpr int64 I32_MIN = std::numeric_limits<int32>::min();
    constexpr int64 I32_MAX = std::numeric_limits<int32>::max();
    struct Case {
        std::vector<Id> types;
        std::vector<Value> row;
        bool packs;
        uint64 words = 1;
    };
    const std::vector<Case> cases = {
        {{Id::BIGINT}, {Value(std::numeric_limits<int64>::min())}, true},
        {{Id::BIGINT}, {Value(std::numeric_limits<int64>::max())}, true},
        {{Id::UBIGINT}, {Value(std::numeric_limits<uint64>::max())}, true},
        {{Id::BIGINT}, {Value::null()}, false},
        {{Id::BIGINT, Id::INTEGER}, {Value(I32_MAX), Value(int32(I32_MIN))}, true},
        {{Id::BIGINT, Id::INTEGER}, {Value(I32_MAX + 1), Value(int32(0))}, false},
        {{Id::BIGINT, Id::INTEGER}, {Value(I32_MIN - 1), Value(int32(0))}, false},
        {{Id::BIGINT, Id::INTEGER}, {Value(int64(1)), Value::null()}, false},
        {{Id::UINTEGER, Id::UTINYINT}, {Value(uint32(I32_MAX)), Value(uint8(255))}, true},
        {{Id::UINTEGER, Id::UTINYINT}, {Value(uint32(I32_MAX) + 1), Value(uint8(0))}, false},
        {{Id::UBIGINT, Id::BIGINT}, {Value(uint64(1) << 40), Value(int64(0))}, false},
        {{Id::INTEGER, Id::INTEGER, Id::INTEGER}, {Value(int32(-(1 << 20))), Value(int32((1 << 20) - 1)), Value(int32(-1))}, true},
        {{Id::INTEGER, Id::INTEGER, Id::INTEGER}, {Value(int32(0)), Value(int32(1 << 20)), Value(int32(0))}, false},
        {{Id::SMALLINT, Id::SMALLINT, Id::TINYINT, Id::BIGINT},
         {Value(int16(-32768)), Value(int16(32767)), Value(int8(-128)), Value(int64(32767))}, true},
        {{Id::SMALLINT, Id::SMALLINT, Id::TINYINT, Id::BIGINT},
         {Value(int16(0)), Value(int16(0)), Value(int8(0)), Value(int64(-32769))}, false},
        {{Id::USMALLINT, Id::USMALLINT, Id::USMALLINT, Id::USMALLINT},
         {Value(uint16(32767)), Value(uint16(0)), Value(uint16(1)), Value(uint16(32768))}, false},
        {{Id::DATE, Id::TIMESTAMP}, {Value(int32(-719528)), Value(int64(86400))}, true},
        // Two words: two columns get one each; three or four get 32 bits, but for the last
        // of three, which has the second word to itself.
        {{Id::BIGINT, Id::UBIGINT}, {Value(std::numeric_limits<int64>::min()), Value(~uint64(0))}, true, 2},
        {{Id::INTEGER, Id::BIGINT, Id::BIGINT}, {Value(int32(I32_MIN)), Value(I32_MAX), Value(int64(1) << 62)}, true, 2},
        {{Id::INTEGER, Id::BIGINT, Id::BIGINT}, {Value(int32(0)), Value(I32_MAX + 1), Value(int64(0))}, false, 2},
        {{Id::BIGINT, Id::BIGINT, Id::BIGINT, Id::BIGINT}, {Value(I32_MIN), Value(I32_MAX), Value(int64(-1)), Value(I32_MAX)}, true, 2},
        {{Id::BIGINT, Id::BIGINT, Id::BIGINT, Id::BIGINT}, {Value(int64(0)), Value(int64(0)), Value(int64(0)), Value(I32_MIN - 1)}, false, 2},
    };
    for (const Case& c : cases) {
        const std::vector<LogicalType> types = c.types == std::vector<Id>{Id::DATE, Id::TIMESTAMP}
                                                   ? std::vector<LogicalType>{LogicalType::createDate(),
                                                                              LogicalType::createTimestamp()}
                                                   : typesOf(c.types);
        SCOPED_TRACE(c.row.front().toString() + ", " + std::to_string(c.types.size()) + " columns");
        const std::optional<PackedRowKeys> packing = PackedRowKeys::forTypes(types, c.words);
        ASSERT_TRUE(packing.has_value());
        ASSERT_EQ(packing->words(), c.words);
        DataChunk chunk = chunkOf(types, {c.row});
        ASSERT_TRUE(packing->accepts(chunk));
        std::unique_ptr<VectorData[]> columns = chunk.orrify();
        uint64 key[PackedRowKeys::MAX_WORDS] = {};
        uint8 misfit = 0;
        EXPECT_EQ(packing->pack(columns.get(), 1, key, &misfit), c.packs ? 0u : 1u);
        EXPECT_EQ(misfit, c.packs ? 0 : 1);
        if (c.packs) {
            DataChunk back;
            back.initialize(types);
            packing->unpack(key, 1, back, types.size(), 0);
            back.count = 1;
            EXPECT_EQ(rowText(back, 0), rowText(chunk, 0));
        }
    }
}

// Booleans, dates, timestamps and decimals are stored as integers and pack as such.
TEST(PackedRowKeysTest, OnlyOneToFourIntegerColumnsPack) {
    using Id = LogicalTypeId;
    const std::vector<std::vector<Id>> refused = {
        {}, {Id::DOUBLE}, {Id::STRING}, {Id::BIGINT, Id::FLOAT},
        {Id::BIGINT, Id::BIGINT, Id::BIGINT, Id::BIGINT, Id::BIGINT}};
    for (const auto& ids : refused) {
        EXPECT_FALSE(PackedRowKeys::forTypes(typesOf(ids)).has_value()) << ids.size() << " columns";
    }
    // One column never needs a second word, and no row needs a third.
    EXPECT_FALSE(PackedRowKeys::forTypes(typesOf({Id::BIGINT}), 2).has_value());
    EXPECT_FALSE(PackedRowKeys::forTypes(typesOf({Id::BIGINT, Id::BIGINT}), 3).has_value());
    const std::optional<PackedRowKeys> packing = PackedRowKeys::forTypes(typesOf({Id::BIGINT, Id::BIGINT}));
    ASSERT_TRUE(packing.has_value());
    DataChunk other = chunkOf(typesOf({Id::BIGINT, Id::INTEGER}), {});
    EXPECT_FALSE(packing->accepts(other));
}

class PackedSetTest : public ::testing::Test {
protected:
    TableTestBuffers buffers;
};

// The table keeps one-word keys until a row does not fit them, then two-word keys until a row
// does not pack at all, then the general form: every row keeps its position through both
// changes and is found again. Lookups of rows that do not pack simply miss. The keys whose slot
// would read as empty, (0, INT32_MIN) in one word and (INT64_MIN, INT64_MIN) in two, are kept
// beside the slots.
TEST_F(PackedSetTest, ChangingFormKeepsEveryRowInPlace) {
    const std::vector<LogicalType> types = typesOf({LogicalTypeId::BIGINT, LogicalTypeId::BIGINT});
    constexpr int64 I32_MIN = std::numeric_limits<int32>::min();
    constexpr int64 I64_MIN = std::numeric_limits<int64>::min();
    PRLHashTable table(buffers.bufferManager, types, 16, true);
    table.allowPackedKeys();
    Vector hashes(hashType());
    Vector addresses(addressType());
    // Inserts the rows a chunk at a time; returns the positions of the new ones.
    auto insert = [&](const std::vector<std::vector<Value>>& rows) {
        std::vector<uint64> added;
        for (uint64 start = 0; start < rows.size(); start += STANDARD_VECTOR_SIZE) {
            const std::vector<std::vector<Value>> part(
                rows.begin() + start, rows.begin() + std::min(rows.size(), start + STANDARD_VECTOR_SIZE));
            DataChunk chunk = chunkOf(types, part);
            PRLHashTable::hashChunk(chunk, hashes);
            SelectionVector newRows(STANDARD_VECTOR_SIZE);
            uint64 newCount = 0;
            table.findOrCreateGroups(hashes, chunk, addresses, newCount, newRows);
            for (uint64 k = 0; k < newCount; k++) {
                added.push_back(start + newRows.getIndex(k));
            }
        }
        return added;
    };
    auto text = [](int64 first, int64 second) { return std::to_string(first) + "|" + std::to_string(second) + "|"; };

    std::vector<std::vector<Value>> rows;
    std::vector<std::string> expected;
    for (int64 i = 0; i < 3000; i++) {
        rows.push_back({Value(i % 1500), Value(i % 1500 % 7)});
    }
    rows.push_back({Value(int64(0)), Value(I32_MIN)});
    rows.push_back({Value(int64(0)), Value(I32_MIN)});
    EXPECT_EQ(insert(rows).size(), 1501u);
    for (int64 i = 0; i < 1500; i++) {
        expected.push_back(text(i, i % 7));
    }
    expected.push_back(text(0, I32_MIN));
    ASSERT_TRUE(table.holdsPackedKeys());
    EXPECT_EQ(table.packedKeys()->words(), 1u);
    EXPECT_EQ(scanRows(table), expected);

    DataChunk lookups = chunkOf(types, {{Value(int64(1) << 40), Value(int64(1))},
                                        {Value(int64(3)), Value::null()},
                                        {Value(int64(3)), Value(int64(3))},
                                        {Value(int64(0)), Value(I32_MIN)}});
    PRLHashTable::hashChunk(lookups, hashes);
    SelectionVector found(STANDARD_VECTOR_SIZE);
    uint64 foundCount = 0;
    table.findOrCreateGroups(hashes, lookups, addresses, foundCount, false, found);
    ASSERT_EQ(foundCount, 2u);
    EXPECT_EQ(found.getIndex(0), 2u);
    EXPECT_EQ(found.getIndex(1), 3u);
    EXPECT_EQ(table.packedKeys()->words(), 1u);

    EXPECT_EQ(insert({{Value(int64(7)), Value(int64(0))},
                      {Value(int64(1) << 40), Value(int64(1))},
                      {Value(I64_MIN), Value(I64_MIN)},
                      {Value(I64_MIN), Value(I64_MIN)},
                      {Value(int64(0)), Value(I32_MIN)}}),
              (std::vector<uint64>{1, 2}));
    ASSERT_TRUE(table.holdsPackedKeys());
    EXPECT_EQ(table.packedKeys()->words(), 2u);
    expected.push_back(text(int64(1) << 40, 1));
    expected.push_back(text(I64_MIN, I64_MIN));
    EXPECT_EQ(scanRows(table), expected);

    EXPECT_EQ(insert({{Value(int64(5)), Value::null()}, {Value(I64_MIN), Value(I64_MIN)}}),
              (std::vector<uint64>{0}));
    EXPECT_FALSE(table.holdsPackedKeys());
    expected.push_back("5|NULL|");
    EXPECT_EQ(scanRows(table), expected);
    EXPECT_TRUE(insert(rows).empty());
    EXPECT_EQ(table.getSize(), expected.size());
    EXPECT_THROW(table.allowPackedKeys(), GenericException);
}

// Random chunks against a std::set: the new rows each insert reports, and every partition's
// rows in insertion order. Values are small (many repeats, the empty-slot key among them); from
// round 20 on some need two-word keys, and from round 40 on some are NULL, so partitions change
// form twice midway.
TEST_F(PackedSetTest, PartitionedInsertsMatchASetAcrossTheChangeOfForm) {
    const uint64 seed = 20261218;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const std::vector<LogicalType> types = typesOf({LogicalTypeId::INTEGER, LogicalTypeId::BIGINT});
    constexpr uint64 PARTITIONS = 4;
    PartitionedPRLHashTable table(buffers.bufferManager, types, PARTITIONS);
    std::set<std::string> seen;
    std::vector<std::vector<std::string>> order(PARTITIONS);
    for (uint64 round = 0; round < 60; round++) {
        std::vector<std::vector<Value>> rows;
        const uint64 count = 1 + random() % STANDARD_VECTOR_SIZE;
        for (uint64 i = 0; i < count; i++) {
            const int32 first = random() % 50 == 0 ? 0 : int32(random() % 40) - 20;
            int64 second = random() % 50 == 0 ? int64(std::numeric_limits<int32>::min()) : int64(random() % 60) - 30;
            if (round >= 20 && random() % 200 == 0) {
                second = int64(random() % 4 + 1) << 36;
            }
            rows.push_back({Value(first), Value(second)});
            if (round >= 40 && random() % 300 == 0) {
                rows.back()[0] = Value::null();
            }
        }
        DataChunk chunk = chunkOf(types, rows);
        Vector hashes(hashType());
        PRLHashTable::hashChunk(chunk, hashes);
        SelectionVector newRows(STANDARD_VECTOR_SIZE);
        uint64 newCount = 0;
        table.addChunkInternal(hashes, chunk, newCount, &newRows);
        std::set<uint64> reported;
        for (uint64 k = 0; k < newCount; k++) {
            reported.insert(newRows.getIndex(k));
        }
        std::vector<std::vector<std::string>> roundOrder(PARTITIONS);
        for (uint64 i = 0; i < count; i++) {
            const std::string text = rowText(chunk, i);
            const bool fresh = seen.insert(text).second;
            EXPECT_EQ(reported.count(i), fresh ? 1u : 0u) << "round " << round << " row " << text;
            if (fresh) {
                order[reinterpret_cast<uint64*>(hashes.getData())[i] >> 62].push_back(text);
            }
        }
        ASSERT_EQ(table.getSize(), seen.size());
    }
    std::vector<std::string> expected;
    for (const auto& partition : order) {
        expected.insert(expected.end(), partition.begin(), partition.end());
    }
    EXPECT_EQ(scanRows(table), expected);
}

} // namespace

namespace {

// Staged inserts from several threads: rows that pack wait on their thread until a batch is
// full or the flush; a chunk with a NULL goes in at once. After the flush the set holds every
// row once, and the counts of rows stored during the stages and the flush add up to its size.
TEST_F(PackedSetTest, StagedRowsFromManyThreadsArriveOnceAtTheFlush) {
    const std::vector<LogicalType> types = typesOf({LogicalTypeId::INTEGER, LogicalTypeId::BIGINT});
    PartitionedPRLHashTable table(buffers.bufferManager, types, 4);
    constexpr uint64 THREADS = 6;
    constexpr uint64 CHUNKS = 12;
    std::atomic<uint64> storedWhileStaging = 0;
    std::vector<std::set<std::string>> seen(THREADS);
    std::vector<std::thread> threads;
    for (uint64 t = 0; t < THREADS; t++) {
        threads.emplace_back([&, t] {
            std::mt19937_64 random(20261218 + t);
            for (uint64 c = 0; c < CHUNKS; c++) {
                std::vector<std::vector<Value>> rows;
                for (uint64 i = 0; i < STANDARD_VECTOR_SIZE; i++) {
                    rows.push_back({Value(int32(random() % 300)), Value(int64(random() % 40))});
                }
                if (c == CHUNKS / 2) {
                    rows.back()[0] = Value::null();
                }
                DataChunk chunk = chunkOf(types, rows);
                for (uint64 i = 0; i < chunk.count; i++) {
                    seen[t].insert(rowText(chunk, i));
                }
                Vector hashes(hashType());
                PRLHashTable::hashChunk(chunk, hashes);
                storedWhileStaging += table.stageChunk(hashes, chunk);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> expected;
    for (const auto& rows : seen) {
        expected.insert(rows.begin(), rows.end());
    }
    EXPECT_LE(table.getSize(), expected.size());
    const uint64 flushed = table.flushStaged();
    EXPECT_EQ(storedWhileStaging + flushed, expected.size());
    EXPECT_EQ(table.getSize(), expected.size());
    const std::vector<std::string> scanned = scanRows(table);
    EXPECT_EQ(scanned.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(scanned.begin(), scanned.end()), expected);
    EXPECT_EQ(table.flushStaged(), 0u);

    // Staged rows that are dropped never arrive.
    DataChunk late = chunkOf(types, {{Value(int32(-7)), Value(int64(-7))}});
    Vector hashes(hashType());
    PRLHashTable::hashChunk(late, hashes);
    EXPECT_EQ(table.stageChunk(hashes, late), 0u);
    table.discardStaged();
    EXPECT_EQ(table.flushStaged(), 0u);
    EXPECT_EQ(table.getSize(), expected.size());
}

} // namespace
