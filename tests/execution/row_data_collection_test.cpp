#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <thread>

#include "execution/rows/row_cell.hpp"
#include "execution/rows/row_data_collection.hpp"
#include "row_test_support.hpp"

using namespace orvane;

namespace {

using RowDataCollectionTest = RowTest;

// Whether the byte ranges [address, address + size) of all entries are pairwise disjoint.
bool disjoint(std::vector<std::pair<data_ptr_t, uint64>> entries) {
    std::sort(entries.begin(), entries.end());
    for (uint64 i = 1; i < entries.size(); i++) {
        if (entries[i - 1].first + entries[i - 1].second > entries[i].first) {
            return false;
        }
    }
    return true;
}

TEST_F(RowDataCollectionTest, FixedSizeEntriesFillBlocksInOrderThroughTheSelection) {
    RowDataCollection rows(buffers, 4, 16, true);
    std::vector<data_ptr_t> first(3);
    rows.build(3, first.data(), nullptr, nullptr);
    EXPECT_EQ(first[1], first[0] + 16);
    EXPECT_EQ(first[2], first[0] + 32);

    // Six more: one fills the first block, five go to a second one; entry i lands at sel(i).
    std::vector<data_ptr_t> second(6);
    SelectionVector reversed = selection({5, 4, 3, 2, 1, 0});
    rows.build(6, second.data(), nullptr, &reversed);
    EXPECT_EQ(second[5], first[0] + 48);
    EXPECT_EQ(second[3], second[4] + 16);
    EXPECT_EQ(rows.getCount(), 9u);
    ASSERT_EQ(rows.getBlocks().size(), 3u);
    EXPECT_EQ(rows.getBlocks()[0].count, 4u);
    EXPECT_EQ(rows.getBlocks()[1].count, 4u);
    EXPECT_EQ(rows.getBlocks()[2].count, 1u);

    std::vector<std::pair<data_ptr_t, uint64>> entries;
    for (data_ptr_t address : first) entries.push_back({address, 16});
    for (data_ptr_t address : second) entries.push_back({address, 16});
    EXPECT_TRUE(disjoint(entries));
}

TEST_F(RowDataCollectionTest, VariableSizeEntriesKeepTheirSizesAndNeverSplit) {
    RowDataCollection heap(buffers, 100, 1, true);
    const std::vector<uint64> sizes = {40, 0, 50, 20, 4};
    std::vector<data_ptr_t> places(sizes.size());
    auto handles = heap.build(sizes.size(), places.data(), sizes.data(), nullptr);
    EXPECT_TRUE(handles.empty()); // the collection keeps its own pins
    // 40 + 0 + 50 fit the first block; 20 does not, so it starts the second.
    EXPECT_EQ(places[1], places[0] + 40);
    EXPECT_EQ(places[2], places[0] + 40);
    EXPECT_EQ(places[4], places[3] + 20);
    ASSERT_EQ(heap.getBlocks().size(), 2u);
    EXPECT_EQ(heap.getBlocks()[0].byteOffset, 90u);
    EXPECT_EQ(heap.getBlocks()[1].byteOffset, 24u);
    EXPECT_EQ(heap.getCount(), 5u);
    for (uint64 i = 0; i < sizes.size(); i++) {
        std::memset(places[i], int(i + 1), sizes[i]);
    }
    for (uint64 i = 0; i < sizes.size(); i++) {
        EXPECT_EQ(std::count(places[i], places[i] + sizes[i], uint8(i + 1)), int64(sizes[i]));
    }
}

TEST_F(RowDataCollectionTest, AnEntryLargerThanABlockGetsABlockOfItsOwn) {
    RowDataCollection heap(buffers, 64, 1, true);
    const std::vector<uint64> sizes = {10, 1000, 30};
    std::vector<data_ptr_t> places(sizes.size());
    heap.build(sizes.size(), places.data(), sizes.data(), nullptr);
    ASSERT_EQ(heap.getBlocks().size(), 3u);
    EXPECT_EQ(heap.getBlocks()[1].capacity, 1000u);
    EXPECT_EQ(heap.getBlocks()[2].capacity, 64u);
    std::memset(places[1], 0xAB, 1000);
    std::memset(places[0], 0x01, 10);
    std::memset(places[2], 0x02, 30);
    EXPECT_EQ(std::count(places[1], places[1] + 1000, 0xAB), 1000);
    EXPECT_TRUE(disjoint({{places[0], 10}, {places[1], 1000}, {places[2], 30}}));
}

TEST_F(RowDataCollectionTest, WithoutKeepPinnedTheCallerHoldsThePins) {
    RowDataCollection rows(buffers, 8, 8, false);
    std::vector<data_ptr_t> places(20);
    auto handles = rows.build(20, places.data(), nullptr, nullptr);
    EXPECT_EQ(handles.size(), 3u);
    for (const auto& block : rows.getBlocks()) {
        EXPECT_EQ(block.block->readers(), 1);
    }
    handles.clear();
    for (const auto& block : rows.getBlocks()) {
        EXPECT_EQ(block.block->readers(), 0);
    }
}

TEST_F(RowDataCollectionTest, MergeMovesBlocksWithTheirAddressesAndPins) {
    RowDataCollection target(buffers, 4, 8, true);
    std::vector<data_ptr_t> kept(2);
    target.build(2, kept.data(), nullptr, nullptr);
    std::vector<data_ptr_t> moved(6);
    {
        RowDataCollection source(buffers, 16, 8, true);
        source.build(6, moved.data(), nullptr, nullptr);
        for (uint64 i = 0; i < moved.size(); i++) {
            storeCell<uint64>(i, moved[i]);
        }
        target.merge(source);
        EXPECT_EQ(source.getCount(), 0u);
        EXPECT_TRUE(source.getBlocks().empty());
    }
    EXPECT_EQ(target.getCount(), 8u);
    EXPECT_EQ(target.getBlockCapacity(), 16u);
    ASSERT_EQ(target.getBlocks().size(), 2u);
    EXPECT_EQ(target.getBlocks()[1].block->readers(), 1);
    for (uint64 i = 0; i < moved.size(); i++) {
        EXPECT_EQ(loadCell<uint64>(moved[i]), i);
    }
}

TEST_F(RowDataCollectionTest, ZeroWidthEntriesGetRealAddresses) {
    RowDataCollection rows(buffers, 1024, 0, true);
    std::vector<data_ptr_t> places(3000, nullptr);
    rows.build(places.size(), places.data(), nullptr, nullptr);
    EXPECT_TRUE(std::none_of(places.begin(), places.end(), [](data_ptr_t p) { return p == nullptr; }));
    EXPECT_EQ(rows.getCount(), 3000u);
}

TEST_F(RowDataCollectionTest, ABlockCapacityOfZeroIsRefused) {
    Raised zero = raised([&] { RowDataCollection(buffers, 0, 8, true); });
    EXPECT_EQ(zero.code, GenericException::CODE);
    Raised overflow = raised([&] { RowDataCollection(buffers, uint64(1) << 40, uint64(1) << 30, true); });
    EXPECT_EQ(overflow.code, GenericException::CODE);
}

TEST_F(RowDataCollectionTest, ConcurrentBuildsHandOutDisjointPlaces) {
    RowDataCollection heap(buffers, 4096, 1, true);
    constexpr int THREADS = 4;
    constexpr int CALLS = 50;
    std::vector<std::vector<std::pair<data_ptr_t, uint64>>> placed(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++) {
        threads.emplace_back([&, t] {
            for (int call = 0; call < CALLS; call++) {
                std::vector<uint64> sizes(20);
                std::iota(sizes.begin(), sizes.end(), uint64(t + call));
                std::vector<data_ptr_t> places(sizes.size());
                heap.build(sizes.size(), places.data(), sizes.data(), nullptr);
                for (uint64 i = 0; i < sizes.size(); i++) {
                    std::memset(places[i], t, sizes[i]);
                    placed[t].push_back({places[i], sizes[i]});
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<std::pair<data_ptr_t, uint64>> all;
    for (int t = 0; t < THREADS; t++) {
        for (const auto& [address, size] : placed[t]) {
            EXPECT_EQ(std::count(address, address + size, uint8(t)), int64(size));
            all.push_back({address, size});
        }
    }
    EXPECT_TRUE(disjoint(all));
    EXPECT_EQ(heap.getCount(), uint64(THREADS * CALLS * 20));
}

} // namespace
