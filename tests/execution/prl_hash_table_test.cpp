#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "core/exception.hpp"
#include "execution/hash_tables/prl_hash_table.hpp"
#include "execution/hash_tables/row_table_messages.hpp"
#include "execution/hash_tables/row_table_types.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

class PRLHashTableTest : public ::testing::Test {
protected:
    // A chunk of one BIGINT column holding first, first + 1, ...
    static void fillSequence(DataChunk& chunk, int64 first, uint64 count) {
        chunk.reset();
        for (uint64 i = 0; i < count; i++) {
            chunk.columns[0].setValue(i, Value(first + int64(i)));
        }
        chunk.count = count;
    }

    static std::vector<KeyRow> scanAll(PRLHashTable& table) {
        std::vector<KeyRow> rows;
        DataChunk chunk;
        chunk.initialize(table.getTypes());
        for (uint64 position = 0; position < table.getSize(); position += STANDARD_VECTOR_SIZE) {
            chunk.reset();
            const uint64 read = table.scan(position, chunk, STANDARD_VECTOR_SIZE);
            for (uint64 i = 0; i < read; i++) {
                rows.push_back(keyRowAt(chunk, i));
            }
        }
        return rows;
    }

    TableTestBuffers buffers;
};

TEST_F(PRLHashTableTest, CapacitiesMustBePowersOfTwoInRange) {
    for (uint64 capacity : {uint64(0), uint64(3), uint64(12288), PRLHashTable::MAXIMUM_CAPACITY * 2}) {
        try {
            PRLHashTable table(buffers.bufferManager, {bigintType()}, capacity, true);
            FAIL() << "capacity " << capacity << " was accepted";
        } catch (const GenericException& error) {
            EXPECT_STREQ(error.what(), HASH_TABLE_CAPACITY_ERROR);
        }
    }
    PRLHashTable table(buffers.bufferManager, {bigintType()}, 1, true);
    DataChunk chunk;
    chunk.initialize({bigintType()});
    fillSequence(chunk, 0, 100);
    table.addChunk(chunk);
    EXPECT_EQ(table.getSize(), 100u);
    EXPECT_EQ(table.getCapacity(), 256u);
    EXPECT_THROW(table.resize(5), GenericException);
}

TEST_F(PRLHashTableTest, GrowsBeforeAChunkWouldPassThreeQuartersLoad) {
    struct Case {
        uint64 stored;
        uint64 expectedCapacity;
    };
    for (const Case& c : {Case{11264, 16384}, Case{11265, 32768}}) {
        PRLHashTable table(buffers.bufferManager, {bigintType()}, 16384, true);
        DataChunk chunk;
        chunk.initialize({bigintType()});
        for (uint64 done = 0; done < c.stored;) {
            const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, c.stored - done);
            fillSequence(chunk, int64(done), count);
            table.addChunk(chunk);
            done += count;
        }
        EXPECT_EQ(table.getCapacity(), 16384u);
        fillSequence(chunk, 1'000'000, STANDARD_VECTOR_SIZE);
        table.addChunk(chunk);
        EXPECT_EQ(table.getCapacity(), c.expectedCapacity) << c.stored << " rows stored before";
        EXPECT_EQ(table.getSize(), c.stored + STANDARD_VECTOR_SIZE);
    }
}

TEST_F(PRLHashTableTest, RepeatedRowsInOneChunkAreStoredOnceAndNullsMeet) {
    PRLHashTable table(buffers.bufferManager, keyRowTypes(), 16, true);
    std::mt19937_64 random(7);
    const std::vector<KeyRow> rows = {{1, "a"},
                                      {1, "a"},
                                      {std::nullopt, keyText(3, 3)},
                                      {std::nullopt, keyText(3, 3)},
                                      {1, std::nullopt},
                                      {1, std::nullopt},
                                      {std::nullopt, std::nullopt},
                                      {0, std::nullopt}};
    DataChunk chunk;
    chunk.initialize(keyRowTypes());
    fillKeyChunk(chunk, rows, 0, rows.size(), random);
    Vector hashes(hashType());
    PRLHashTable::hashChunk(chunk, hashes);
    Vector addresses(addressType());
    SelectionVector found(STANDARD_VECTOR_SIZE);
    SelectionVector created(STANDARD_VECTOR_SIZE);
    uint64 foundCount;
    uint64 newCount;
    table.findOrCreateGroupsInternal(hashes, chunk, addresses, foundCount, newCount, true, &found, &created);
    EXPECT_EQ(newCount, 5u);
    EXPECT_EQ(foundCount, 3u);
    auto* rowAddresses = reinterpret_cast<data_ptr_t*>(addresses.getData());
    for (uint64 pair : {0, 2, 4}) {
        EXPECT_EQ(rowAddresses[pair], rowAddresses[pair + 1]) << "rows " << pair << " and " << pair + 1;
    }
    EXPECT_NE(rowAddresses[6], rowAddresses[7]) << "a NULL and a value are different rows";
    EXPECT_EQ(table.getSize(), 5u);
}

TEST_F(PRLHashTableTest, LookupsWithoutCreateReportOnlyStoredRowsAndChangeNothing) {
    PRLHashTable table(buffers.bufferManager, {bigintType()}, 16, true);
    DataChunk chunk;
    chunk.initialize({bigintType()});
    fillSequence(chunk, 0, 10);
    table.addChunk(chunk);
    fillSequence(chunk, 5, 10);
    Vector hashes(hashType());
    PRLHashTable::hashChunk(chunk, hashes);
    Vector addresses(addressType());
    SelectionVector found(STANDARD_VECTOR_SIZE);
    uint64 foundCount;
    table.findOrCreateGroups(hashes, chunk, addresses, foundCount, false, found);
    std::set<uint64> foundPositions;
    for (uint64 k = 0; k < foundCount; k++) {
        foundPositions.insert(found.getIndex(k));
    }
    EXPECT_EQ(foundPositions, (std::set<uint64>{0, 1, 2, 3, 4}));
    EXPECT_EQ(table.getSize(), 10u);
    EXPECT_EQ(table.getCapacity(), 16u);
}

// Rows given one shared hash take consecutive slots along one probe run; a run starting at
// the last slot continues at slot 0.
TEST_F(PRLHashTableTest, EqualHashesProbeOnAndWrapAroundToTheFirstSlot) {
    PRLHashTable table(buffers.bufferManager, {bigintType()}, 16, true);
    const uint64 shift = SlotPosition::shiftFor(16);
    uint64 lastSlotHash = 1;
    while (SlotPosition::home(lastSlotHash, shift) != 15) {
        lastSlotHash += 0x0101010101010101ULL;
    }
    DataChunk chunk;
    chunk.initialize({bigintType()});
    fillSequence(chunk, 100, 3);
    Vector hashes{Value(lastSlotHash)};
    table.addChunk(hashes, chunk);
    ASSERT_EQ(table.getSize(), 3u);

    std::istringstream text(table.toString(false));
    std::string line;
    std::getline(text, line);
    std::getline(text, line);
    std::vector<bool> occupied;
    for (uint64 slot = 0; slot < 16 && std::getline(text, line); slot++) {
        occupied.push_back(line != "0 - 0 - 0");
    }
    const std::vector<bool> expected = {true, true, false, false, false, false, false, false,
                                        false, false, false, false, false, false, false, true};
    EXPECT_EQ(occupied, expected);

    Vector addresses(addressType());
    SelectionVector found(STANDARD_VECTOR_SIZE);
    uint64 foundCount;
    table.findOrCreateGroups(hashes, chunk, addresses, foundCount, false, found);
    EXPECT_EQ(foundCount, 3u);
}

// A chunk whose rows cannot be written leaves no half-written row behind.
TEST_F(PRLHashTableTest, AFailedInsertLeavesOnlyCompleteRows) {
    PRLHashTable table(buffers.bufferManager, {bigintType()}, 16, true);
    DataChunk chunk;
    chunk.initialize({bigintType()});
    fillSequence(chunk, 0, 5);
    table.addChunk(chunk);

    DataChunk wrongType;
    wrongType.initialize({LogicalType(LogicalTypeId::INTEGER)});
    for (uint64 i = 0; i < 5; i++) {
        wrongType.columns[0].setValue(i, Value(int32(50 + i)));
    }
    wrongType.count = 5;
    EXPECT_ANY_THROW(table.addChunk(wrongType));
    EXPECT_EQ(table.getSize(), 5u);

    fillSequence(chunk, 3, 5);
    table.addChunk(chunk);
    EXPECT_EQ(table.getSize(), 8u);
    DataChunk out;
    out.initialize({bigintType()});
    ASSERT_EQ(table.scan(0, out, STANDARD_VECTOR_SIZE), 8u);
    for (uint64 i = 0; i < 8; i++) {
        EXPECT_EQ(out.getValue(0, i).getValueUnsafe<int64>(), int64(i));
    }
}

TEST_F(PRLHashTableTest, ZeroColumnRowsFormOneRow) {
    PRLHashTable table(buffers.bufferManager, {}, 16, true);
    DataChunk chunk;
    chunk.count = 7;
    table.addChunk(chunk);
    table.addChunk(chunk);
    EXPECT_EQ(table.getSize(), 1u);
    DataChunk out;
    EXPECT_EQ(table.scan(0, out, STANDARD_VECTOR_SIZE), 1u);
    EXPECT_EQ(table.scan(1, out, STANDARD_VECTOR_SIZE), 0u);
}

TEST_F(PRLHashTableTest, ScansContinueAcrossRowBlocks) {
    // Two BIGINT columns make 24-byte rows: 10922 rows to a block.
    const std::vector<LogicalType> types = {bigintType(), bigintType()};
    PRLHashTable table(buffers.bufferManager, types, 16384, true);
    DataChunk chunk;
    chunk.initialize(types);
    const uint64 total = 12000;
    for (uint64 done = 0; done < total; done += STANDARD_VECTOR_SIZE) {
        chunk.reset();
        const uint64 count = std::min<uint64>(STANDARD_VECTOR_SIZE, total - done);
        for (uint64 i = 0; i < count; i++) {
            chunk.columns[0].setValue(i, Value(int64(done + i)));
            chunk.columns[1].setValue(i, Value(int64(-1)));
        }
        chunk.count = count;
        table.addChunk(chunk);
    }
    DataChunk out;
    out.initialize(types);
    Vector addresses(addressType());
    ASSERT_EQ(table.scan(10920, out, addresses, 4), 4u);
    auto* rows = reinterpret_cast<data_ptr_t*>(addresses.getData());
    EXPECT_EQ(rows[1] - rows[0], 24);
    EXPECT_EQ(rows[3] - rows[2], 24);
    EXPECT_NE(rows[2] - rows[1], 24) << "row 10922 starts the second block";

    DataChunk whole;
    whole.initialize(types);
    std::set<int64> seen;
    for (uint64 position = 0; position < total; position += 1000) {
        whole.reset();
        const uint64 read = table.scan(position, whole, 1000);
        for (uint64 i = 0; i < read; i++) {
            seen.insert(whole.getValue(0, i).getValueUnsafe<int64>());
        }
        if (position == 10000) {
            for (uint64 i = 0; i < 4; i++) {
                EXPECT_EQ(whole.getValue(0, 920 + i), out.getValue(0, i));
            }
        }
    }
    EXPECT_EQ(seen.size(), total);
    out.reset();
    EXPECT_EQ(table.scan(total, out, 4), 0u);
    EXPECT_EQ(out.count, 0u);
}

// Randomized against a std::set: inserts report exactly the rows not yet stored, scans give
// them back in insertion order, lookups find exactly the stored rows, and combine and
// partition keep every row once.
TEST_F(PRLHashTableTest, MatchesASetModel) {
    const uint64 seed = 20240611;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::vector<KeyRow> rows(40000);
    for (KeyRow& row : rows) {
        row = randomKeyRow(random, 6000);
    }

    PRLHashTable table(buffers.bufferManager, keyRowTypes(), 16, true);
    std::set<KeyRow> model;
    std::vector<KeyRow> insertionOrder;
    DataChunk chunk;
    chunk.initialize(keyRowTypes());
    Vector hashes(hashType());
    Vector addresses(addressType());
    SelectionVector created(STANDARD_VECTOR_SIZE);
    for (uint64 offset = 0; offset < rows.size();) {
        const uint64 count = std::min<uint64>(1 + random() % STANDARD_VECTOR_SIZE, rows.size() - offset);
        fillKeyChunk(chunk, rows, offset, count, random);
        PRLHashTable::hashChunk(chunk, hashes);
        uint64 newCount;
        table.findOrCreateGroups(hashes, chunk, addresses, newCount, created);
        std::vector<KeyRow> expectedNew;
        for (uint64 i = 0; i < count; i++) {
            if (model.insert(rows[offset + i]).second) {
                expectedNew.push_back(rows[offset + i]);
            }
        }
        std::vector<KeyRow> reportedNew;
        for (uint64 k = 0; k < newCount; k++) {
            reportedNew.push_back(rows[offset + created.getIndex(k)]);
        }
        ASSERT_EQ(std::multiset<KeyRow>(reportedNew.begin(), reportedNew.end()),
                  std::multiset<KeyRow>(expectedNew.begin(), expectedNew.end()))
            << "chunk at " << offset;
        for (uint64 k = 0; k < newCount; k++) {
            insertionOrder.push_back(rows[offset + created.getIndex(k)]);
        }
        offset += count;
    }
    ASSERT_EQ(table.getSize(), model.size());
    EXPECT_EQ(scanAll(table), insertionOrder);

    // Lookups of fresh random rows find exactly the stored ones.
    std::vector<KeyRow> probes(STANDARD_VECTOR_SIZE);
    for (KeyRow& row : probes) {
        row = randomKeyRow(random, 12000);
    }
    fillKeyChunk(chunk, probes, 0, probes.size(), random);
    PRLHashTable::hashChunk(chunk, hashes);
    SelectionVector found(STANDARD_VECTOR_SIZE);
    uint64 foundCount;
    table.findOrCreateGroups(hashes, chunk, addresses, foundCount, false, found);
    std::set<uint64> foundPositions;
    for (uint64 k = 0; k < foundCount; k++) {
        foundPositions.insert(found.getIndex(k));
    }
    for (uint64 i = 0; i < probes.size(); i++) {
        EXPECT_EQ(foundPositions.count(i) == 1, model.count(probes[i]) == 1) << "probe row " << i;
    }

    PRLHashTable other(buffers.bufferManager, keyRowTypes(), 16, true);
    std::set<KeyRow> otherModel;
    for (uint64 offset = 0; offset < 3000; offset += STANDARD_VECTOR_SIZE) {
        std::vector<KeyRow> extra(STANDARD_VECTOR_SIZE);
        for (KeyRow& row : extra) {
            row = randomKeyRow(random, 12000);
            otherModel.insert(row);
        }
        fillKeyChunk(chunk, extra, 0, extra.size(), random);
        other.addChunk(chunk);
    }
    table.combine(other);
    model.insert(otherModel.begin(), otherModel.end());
    std::vector<KeyRow> combined = scanAll(table);
    EXPECT_EQ(std::set<KeyRow>(combined.begin(), combined.end()), model);
    EXPECT_EQ(combined.size(), model.size());

    std::vector<std::unique_ptr<PRLHashTable>> parts(4);
    table.partition(parts, 62);
    std::set<KeyRow> partitioned;
    uint64 partitionedRows = 0;
    for (uint64 part = 0; part < parts.size(); part++) {
        ASSERT_TRUE(parts[part]);
        for (const KeyRow& row : scanAll(*parts[part])) {
            partitioned.insert(row);
            partitionedRows++;
        }
        Vector partAddresses(addressType());
        Vector partHashes(hashType());
        uint64 position = 0;
        while (uint64 read = parts[part]->scanRawEntries(position, partAddresses, partHashes, 1024)) {
            for (uint64 i = 0; i < read; i++) {
                EXPECT_EQ(reinterpret_cast<uint64*>(partHashes.getData())[i] >> 62, part);
            }
        }
    }
    EXPECT_EQ(partitioned, model);
    EXPECT_EQ(partitionedRows, model.size());
}

} // namespace
