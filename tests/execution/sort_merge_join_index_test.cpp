#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/exception.hpp"
#include "core/sort_key.hpp"
#include "execution/hash_tables/sort_merge_join_index.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

constexpr Binop INEQUALITIES[] = {Binop::LESS, Binop::LESS_OR_EQUAL, Binop::GREATER, Binop::GREATER_OR_EQUAL};

class SortMergeJoinIndexTest : public ::testing::Test {
protected:
    // Rows (key, id) of one key type; ids count from firstId.
    template <class T>
    static void addRows(SortMergeJoinIndex& index, const std::vector<std::optional<T>>& keys, int64 firstId,
                        uint64 chunkSize) {
        DataChunk chunk;
        chunk.initialize(index.getTypes());
        for (uint64 offset = 0; offset < keys.size(); offset += chunkSize) {
            const uint64 rows = std::min<uint64>(chunkSize, keys.size() - offset);
            chunk.reset();
            for (uint64 i = 0; i < rows; i++) {
                const auto& key = keys[offset + i];
                chunk.columns[0].setValue(i, key ? Value(*key) : Value::null());
                chunk.columns[1].setValue(i, Value(firstId + int64(offset + i)));
            }
            chunk.count = rows;
            index.addChunk(chunk);
        }
    }

    // The ascending sort key of one probe value.
    template <class T>
    static OrvaString probeKey(const std::optional<T>& value, const LogicalType& type, Vector& keys) {
        Vector column(type);
        column.setValue(0, value ? Value(*value) : Value::null());
        CreateSortKey::createSortKey(column, 1, OrderModifiers{OrderModifiers::ASCENDING}, keys);
        return reinterpret_cast<OrvaString*>(keys.getData())[0];
    }

    // The ids of every run's rows in range for a probe key.
    static std::multiset<int64> idsInRange(const SortMergeJoinIndex& index, const OrvaString& key, Binop binop) {
        std::multiset<int64> ids;
        for (const SortMergeJoinIndex::Piece& piece : index.getPieces()) {
            uint64 low;
            uint64 high;
            SortMergeJoinIndex::rangeFor(piece, key, binop, low, high);
            for (uint64 p = low; p < high; p++) {
                ids.insert(piece.chunk.columns[1].getValue(piece.order[p]).getValueUnsafe<int64>());
            }
        }
        return ids;
    }

    template <class T>
    static bool satisfies(const T& probe, Binop binop, const T& stored) {
        switch (binop) {
        case Binop::LESS: return probe < stored;
        case Binop::LESS_OR_EQUAL: return probe <= stored;
        case Binop::GREATER: return probe > stored;
        default: return probe >= stored;
        }
    }

    // Every probe value and comparison against a naive filter; NULLs satisfy nothing.
    template <class T>
    void checkAgainstModel(const SortMergeJoinIndex& index, const std::vector<std::optional<T>>& keys,
                           const std::vector<std::optional<T>>& probes, const LogicalType& type) {
        Vector keyVector(LogicalType(LogicalTypeId::STRING));
        for (const auto& probe : probes) {
            const OrvaString key = probeKey(probe, type, keyVector);
            for (Binop binop : INEQUALITIES) {
                std::multiset<int64> expected;
                for (uint64 i = 0; i < keys.size(); i++) {
                    if (probe && keys[i] && satisfies(*probe, binop, *keys[i])) {
                        expected.insert(int64(i));
                    }
                }
                ASSERT_EQ(idsInRange(index, key, binop), expected)
                    << "binop " << int(binop) << (probe ? "" : " with a NULL probe");
            }
        }
    }

    TableTestBuffers buffers;
};

TEST_F(SortMergeJoinIndexTest, RunsSealWhenFullAndAtFinalize) {
    struct Case {
        std::vector<uint64> chunks;
        std::vector<uint64> runsBeforeFinalize;
        std::vector<uint64> runsAfterFinalize;
    };
    const std::vector<Case> cases = {{{1024, 1024, 452}, {1024, 1024}, {1024, 1024, 452}},
                                     {{1000, 100}, {1024}, {1024, 76}}};
    for (const Case& c : cases) {
        SortMergeJoinIndex index(buffers.bufferManager, {bigintType(), bigintType()}, 0, {1});
        int64 next = 0;
        for (uint64 size : c.chunks) {
            std::vector<std::optional<int64>> keys;
            for (uint64 i = 0; i < size; i++) {
                keys.push_back(next++);
            }
            addRows(index, keys, next - int64(size), size);
        }
        auto runSizes = [&] {
            std::vector<uint64> sizes;
            for (const auto& piece : index.getPieces()) {
                sizes.push_back(piece.chunk.count);
            }
            return sizes;
        };
        EXPECT_EQ(runSizes(), c.runsBeforeFinalize);
        index.finalize();
        EXPECT_EQ(runSizes(), c.runsAfterFinalize);
    }
}

TEST_F(SortMergeJoinIndexTest, MergeMovesFullRunsAndRefillsPartialOnes) {
    SortMergeJoinIndex shared(buffers.bufferManager, {bigintType(), bigintType()}, 0, {1});
    SortMergeJoinIndex worker(buffers.bufferManager, {bigintType(), bigintType()}, 0, {1});
    std::vector<std::optional<int64>> keys;
    for (int64 i = 0; i < 2348; i++) {
        keys.push_back(i);
    }
    addRows(worker, keys, 0, STANDARD_VECTOR_SIZE);
    worker.finalize();
    shared.mergeFrom(worker);
    EXPECT_EQ(shared.getPieces().size(), 2u);
    shared.finalize();
    ASSERT_EQ(shared.getPieces().size(), 3u);
    EXPECT_EQ(shared.getPieces()[2].chunk.count, 300u);
    EXPECT_TRUE(worker.getPieces().empty());
}

TEST_F(SortMergeJoinIndexTest, RangesFollowTheComparison) {
    SortMergeJoinIndex index(buffers.bufferManager, {bigintType(), bigintType()}, 0, {1});
    addRows<int64>(index, {5, 3, 1, 3, std::nullopt}, 0, STANDARD_VECTOR_SIZE);
    index.finalize();
    Vector keyVector(LogicalType(LogicalTypeId::STRING));
    struct Case {
        int64 probe;
        Binop binop;
        std::multiset<int64> ids;
    };
    const std::vector<Case> cases = {
        {3, Binop::GREATER, {2}},       {3, Binop::GREATER_OR_EQUAL, {1, 2, 3}}, {3, Binop::LESS, {0}},
        {3, Binop::LESS_OR_EQUAL, {0, 1, 3}}, {9, Binop::GREATER, {0, 1, 2, 3}},  {9, Binop::LESS_OR_EQUAL, {}},
        {0, Binop::GREATER_OR_EQUAL, {}},     {0, Binop::LESS, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        const OrvaString key = probeKey<int64>(c.probe, bigintType(), keyVector);
        EXPECT_EQ(idsInRange(index, key, c.binop), c.ids) << c.probe << " binop " << int(c.binop);
    }
    const OrvaString nullKey = probeKey<int64>(std::nullopt, bigintType(), keyVector);
    for (Binop binop : INEQUALITIES) {
        EXPECT_TRUE(idsInRange(index, nullKey, binop).empty());
    }
    uint64 low;
    uint64 high;
    EXPECT_THROW(SortMergeJoinIndex::rangeFor(index.getPieces()[0], nullKey, Binop::EQUAL, low, high),
                 GenericException);
}

TEST_F(SortMergeJoinIndexTest, IntegerRangesMatchANaiveFilter) {
    const uint64 seed = 99;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    std::vector<std::optional<int64>> keys;
    for (uint64 i = 0; i < 5000; i++) {
        keys.push_back(random() % 9 == 0 ? std::nullopt : std::optional<int64>(int64(random() % 801) - 400));
    }
    SortMergeJoinIndex index(buffers.bufferManager, {bigintType(), bigintType()}, 0, {1});
    addRows(index, keys, 0, 700);
    index.finalize();
    std::vector<std::optional<int64>> probes = {std::nullopt, -401, 400, 401};
    for (uint64 i = 0; i < 40; i++) {
        probes.push_back(int64(random() % 801) - 400);
    }
    checkAgainstModel(index, keys, probes, bigintType());
}

// String keys on both sides of the inline limit, some prefixes of others.
TEST_F(SortMergeJoinIndexTest, StringRangesMatchANaiveFilter) {
    const uint64 seed = 1234;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    auto randomText = [&] {
        std::string text(OrvaString::INLINE_LENGTH - 3 + random() % 6, 'a');
        for (char& c : text) {
            c = char('a' + random() % 3);
        }
        return text.substr(0, text.size() - random() % 3);
    };
    std::vector<std::optional<std::string>> keys;
    for (uint64 i = 0; i < 3000; i++) {
        keys.push_back(random() % 10 == 0 ? std::nullopt : std::optional<std::string>(randomText()));
    }
    SortMergeJoinIndex index(buffers.bufferManager, {stringType(), bigintType()}, 0, {1});
    addRows(index, keys, 0, STANDARD_VECTOR_SIZE);
    index.finalize();
    std::vector<std::optional<std::string>> probes = {std::nullopt, std::string(), std::string(20, 'c')};
    for (uint64 i = 0; i < 30; i++) {
        probes.push_back(randomText());
    }
    checkAgainstModel(index, keys, probes, stringType());
}

} // namespace
