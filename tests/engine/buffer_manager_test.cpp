#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "core/allocator.hpp"
#include "engine/storage/block.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "engine/storage/in_memory_block_manager.hpp"
#include "engine/storage/local_file_system.hpp"
#include "raised_error.hpp"
#include "scratch_directory.hpp"

using namespace orvane;

namespace {

constexpr uint64 NO_LIMIT = std::numeric_limits<uint64>::max();
constexpr int GENERIC = GenericException::CODE;
constexpr int NOT_IMPLEMENTED = NotImplementedException::CODE;
constexpr int OUT_OF_MEMORY = OutOfMemoryException::CODE;

void fill(BufferHandle& handle, uint32 seed) {
    std::mt19937 random(seed);
    FileBuffer& buffer = handle.fileBuffer();
    for (uint64 i = 0; i < buffer.payloadSize(); i++) {
        buffer.payload()[i] = uint8(random());
    }
}

bool holds(BufferHandle& handle, uint32 seed, uint64 size) {
    std::mt19937 random(seed);
    for (uint64 i = 0; i < size; i++) {
        if (handle.ptr()[i] != uint8(random())) {
            return false;
        }
    }
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

uint64 countEntries(FileSystem& fs, const std::string& directory) {
    uint64 count = 0;
    fs.listFiles(directory, [&](const std::string&, bool) { count++; });
    return count;
}

// Keeps persistent blocks in memory by id, to show blocks moving to and from a block store.
class MapBlockManager : public BlockManager {
public:
    void read(Block& block) override {
        const std::string& bytes = stored.at(block.id());
        std::memcpy(block.payload(), bytes.data(), std::min<uint64>(bytes.size(), block.payloadSize()));
    }
    void write(FileBuffer& buffer, int64 blockId) override {
        stored[blockId] = std::string(reinterpret_cast<char*>(buffer.payload()), buffer.payloadSize());
    }
    std::map<int64, std::string> stored;
};

class BufferManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<BufferManager> manager(uint64 limit, const std::string& directory) {
        return std::make_unique<BufferManager>(fs, allocator, blockManager, directory, limit);
    }
    // A temporary block that has been pinned, filled and unpinned, so it can be evicted.
    std::shared_ptr<BlockHandle> filledBlock(BufferManager& buffers, uint64 size, uint32 seed,
                                             bool canDestroy = false) {
        std::shared_ptr<BlockHandle> block = buffers.registerMemory(size, canDestroy);
        fill(*buffers.pin(block), seed);
        return block;
    }

    LocalFileSystem fs;
    Allocator allocator;
    InMemoryBlockManager blockManager;
    ScratchDirectory scratch;
    std::string base = scratch / "orvane";
};

TEST_F(BufferManagerTest, WithoutALimitNothingIsUnloaded) {
    auto buffers = manager(NO_LIMIT, base);
    std::vector<std::shared_ptr<BlockHandle>> blocks;
    for (uint32 i = 0; i < 5; i++) {
        blocks.push_back(filledBlock(*buffers, 600000 + i, i));
    }
    EXPECT_EQ(blocks[0]->blockId(), 4611686018427388001);
    EXPECT_EQ(blocks[1]->blockId(), 4611686018427388002);
    uint64 expected = 0;
    for (uint32 i = 0; i < 5; i++) {
        EXPECT_TRUE(blocks[i]->isLoaded());
        EXPECT_EQ(blocks[i]->memoryUsage(), 600008u + i);
        expected += 600008 + i;
    }
    EXPECT_EQ(buffers->getUsedMemory(), expected);
    EXPECT_EQ(buffers->getMaxMemory(), NO_LIMIT);
    EXPECT_EQ(buffers->temporaryBlockDirectory(), "");
    EXPECT_FALSE(fs.directoryExists(base));
    blocks.clear();
    EXPECT_EQ(buffers->getUsedMemory(), 0u);
}

TEST_F(BufferManagerTest, SpillsToItsOwnDirectoryAndReadsBack) {
    auto buffers = manager(1000000, base + "/"); // written like the default "./orvane/"
    auto a = filledBlock(*buffers, 600000, 1);
    EXPECT_EQ(buffers->getUsedMemory(), 600008u);

    auto b = buffers->registerMemory(600000, false);
    EXPECT_FALSE(a->isLoaded());
    EXPECT_EQ(buffers->getUsedMemory(), 600008u);
    std::string directory = buffers->temporaryBlockDirectory();
    EXPECT_EQ(directory.rfind(base + "/", 0), 0u) << directory; // a fresh directory inside the configured one
    std::string aFile = buffers->getTemporaryPath(a->blockId());
    EXPECT_EQ(aFile, directory + "/" + std::to_string(a->blockId()) + ".block");
    std::string content = readFile(aFile);
    ASSERT_EQ(content.size(), 600016u);
    uint64 storedSize;
    std::memcpy(&storedSize, content.data(), 8);
    EXPECT_EQ(storedSize, 600000u);

    fill(*buffers->pin(b), 2);
    {
        auto pinned = buffers->pin(a);
        EXPECT_TRUE(holds(*pinned, 1, 600000));
        EXPECT_FALSE(fs.fileExists(aFile));
        EXPECT_FALSE(b->isLoaded());
        EXPECT_EQ(readFile(buffers->getTemporaryPath(b->blockId())).size(), 600016u);
        EXPECT_EQ(buffers->getUsedMemory(), 600008u);
    }
    EXPECT_TRUE(holds(*buffers->pin(b), 2, 600000));

    a.reset();
    b.reset();
    buffers.reset();
    EXPECT_FALSE(fs.directoryExists(directory));
    EXPECT_FALSE(fs.directoryExists(base)); // made by the manager and left empty
}

TEST_F(BufferManagerTest, FilesAlreadyInTheTemporaryDirectorySurvive) {
    fs.createDirectory(base);
    std::string lookalike = base + "/4611686018427388001.block";
    std::ofstream(lookalike) << "mine";
    fs.createDirectory(base + "/keep");
    std::ofstream(base + "/keep/data") << "mine too";

    auto buffers = manager(1000000, base);
    auto a = filledBlock(*buffers, 600000, 1);
    ASSERT_EQ(a->blockId(), 4611686018427388001);
    auto b = filledBlock(*buffers, 600000, 2);
    std::string directory = buffers->temporaryBlockDirectory();
    EXPECT_EQ(readFile(lookalike), "mine");
    EXPECT_TRUE(holds(*buffers->pin(a), 1, 600000));
    a.reset();
    b.reset();
    buffers.reset();

    EXPECT_FALSE(fs.directoryExists(directory));
    EXPECT_EQ(readFile(lookalike), "mine");
    EXPECT_EQ(readFile(base + "/keep/data"), "mine too");
}

TEST_F(BufferManagerTest, EvictsOnlyUnpinnedBlocksThroughCurrentEntries) {
    auto buffers = manager(2 * 1008, base);
    auto a = filledBlock(*buffers, 1000, 1);
    auto b = filledBlock(*buffers, 1000, 2);
    std::shared_ptr<BlockHandle> c;
    {
        // a's entry from its unpin is the oldest, but stale while a is pinned again.
        auto pinned = buffers->pin(a);
        c = buffers->registerMemory(1000, false);
        EXPECT_TRUE(a->isLoaded());
        EXPECT_FALSE(b->isLoaded());
    }
    {
        auto first = buffers->pin(c);
        auto second = buffers->pin(c);
        EXPECT_EQ(c->readers(), 2);
    }
    EXPECT_EQ(c->readers(), 0);
    fill(*buffers->pin(c), 3);
    auto d = buffers->registerMemory(1000, false);
    EXPECT_NE(a->isLoaded(), c->isLoaded()); // one of the two unpinned blocks made room
    EXPECT_EQ(buffers->getUsedMemory(), 2 * 1008u);
    EXPECT_EQ(countEntries(fs, buffers->temporaryBlockDirectory()), 2u);
    d.reset();
    for (auto [block, seed] : {std::pair{a, 1u}, std::pair{b, 2u}, std::pair{c, 3u}}) {
        EXPECT_TRUE(holds(*buffers->pin(block), seed, 1000)) << seed;
    }
    EXPECT_EQ(countEntries(fs, buffers->temporaryBlockDirectory()), 1u);
}

TEST_F(BufferManagerTest, DestroyableBlocksAreDroppedNeverWritten) {
    auto buffers = manager(2000, base);
    auto dropped = filledBlock(*buffers, 1000, 1, true);
    auto kept = buffers->registerMemory(1000, false);
    EXPECT_FALSE(dropped->isLoaded());
    EXPECT_EQ(buffers->temporaryBlockDirectory(), "");
    EXPECT_FALSE(fs.directoryExists(base));
    RaisedError error = raisedError([&] { buffers->pin(dropped); }); // refused before room is sought
    EXPECT_EQ(error.code, GENERIC);
    EXPECT_EQ(error.message,
              "Cannot pin block " + std::to_string(dropped->blockId()) + ": its contents were dropped when it was evicted");
    EXPECT_EQ(buffers->getUsedMemory(), 1008u);
    EXPECT_EQ(dropped->readers(), 0);

    kept.reset();
    EXPECT_EQ(buffers->getUsedMemory(), 0u);
    auto handle = buffers->allocate(500);
    EXPECT_EQ(buffers->getUsedMemory(), 508u);
    EXPECT_EQ(handle->fileBuffer().payloadSize(), 500u);
    handle.reset(); // the only share: the block goes at once
    EXPECT_EQ(buffers->getUsedMemory(), 0u);
    EXPECT_FALSE(fs.directoryExists(base));
}

TEST_F(BufferManagerTest, LimitsThatCannotBeMetFail) {
    auto buffers = manager(1000000, base);
    auto a = filledBlock(*buffers, 600000, 1);
    auto b = buffers->registerMemory(600000, false);
    auto pinnedB = buffers->pin(b);

    struct Case {
        const char* name;
        std::function<void()> operation;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"lower the limit below a pinned block", [&] { buffers->setLimit(0); }, OUT_OF_MEMORY,
         "Failed to change memory limit."},
        {"load a block with no room", [&] { buffers->pin(a); }, OUT_OF_MEMORY,
         "Could not load block: no room for 600008 bytes within the memory limit"},
        {"allocate with no room", [&] { buffers->registerMemory(600000, false); }, GENERIC,
         "Could not allocate block of 600008 bytes"},
        {"allocate more than there is", [&] { buffers->registerMemory(NO_LIMIT, true); }, GENERIC,
         "Could not allocate block of 18446744073709551615 bytes"},
        {"grow a block past the limit", [&] { buffers->reAllocate(b, 2000000); }, OUT_OF_MEMORY,
         "failed to resize block from600008 to 2000008"},
        {"resize an unpinned block", [&] { buffers->reAllocate(a, 10); }, GENERIC,
         "Cannot resize block " + std::to_string(a->blockId()) + ": it is not pinned"},
    };
    for (const Case& c : cases) {
        RaisedError error = raisedError(c.operation);
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.message, c.message) << c.name;
        EXPECT_EQ(buffers->getUsedMemory(), 600008u) << c.name;
        EXPECT_EQ(buffers->getMaxMemory(), 1000000u) << c.name;
        EXPECT_FALSE(a->isLoaded()) << c.name;
        EXPECT_EQ(b->memoryUsage(), 600008u) << c.name;
    }
    pinnedB.reset();
    buffers->setLimit(100000); // met by writing b out
    EXPECT_EQ(buffers->getMaxMemory(), 100000u);
    EXPECT_FALSE(b->isLoaded());
    EXPECT_EQ(buffers->getUsedMemory(), 0u);
    buffers->setLimit(1000000);
    EXPECT_TRUE(holds(*buffers->pin(a), 1, 600000));
}

TEST_F(BufferManagerTest, WithoutATemporaryDirectoryOnlyDestroyableBlocksMakeRoom) {
    auto buffers = manager(1000000, "");
    auto a = filledBlock(*buffers, 600000, 1);
    RaisedError error = raisedError([&] { buffers->registerMemory(600000, false); });
    EXPECT_EQ(error.code, GENERIC);
    EXPECT_EQ(error.message, "Could not allocate block of 600008 bytes");
    EXPECT_TRUE(a->isLoaded());
    EXPECT_EQ(buffers->temporaryBlockDirectory(), "");
    EXPECT_EQ(buffers->getUsedMemory(), 600008u);
    a.reset();
    auto dropped = filledBlock(*buffers, 600000, 1, true);
    EXPECT_NO_THROW(buffers->registerMemory(600000, false));
}

TEST_F(BufferManagerTest, TemporaryDirectoryChangesOnlyBeforeTheFirstSpill) {
    auto buffers = manager(1000000, base);
    std::string other = scratch / "other";
    buffers->setTemporaryDirectory(other);
    auto a = filledBlock(*buffers, 600000, 1);
    auto b = buffers->registerMemory(600000, false);
    EXPECT_EQ(buffers->temporaryBlockDirectory().rfind(other + "/", 0), 0u);
    EXPECT_FALSE(fs.directoryExists(base));
    RaisedError error = raisedError([&] { buffers->setTemporaryDirectory(base); });
    EXPECT_EQ(error.code, GENERIC);
    EXPECT_EQ(error.message, "Cannot switch temporary directory after the current one has been used");
}

TEST_F(BufferManagerTest, ReAllocateKeepsContentsAndAccountsTheDifference) {
    auto buffers = manager(1000000, base);
    auto a = buffers->registerMemory(600000, false);
    auto pinned = buffers->pin(a);
    fill(*pinned, 1);
    buffers->reAllocate(a, 600000);
    EXPECT_EQ(buffers->getUsedMemory(), 600008u);
    buffers->reAllocate(a, 100000);
    EXPECT_EQ(buffers->getUsedMemory(), 100008u);
    EXPECT_EQ(a->memoryUsage(), 100008u);
    EXPECT_EQ(pinned->fileBuffer().payloadSize(), 100000u);
    EXPECT_TRUE(holds(*pinned, 1, 100000));

    auto other = filledBlock(*buffers, 300000, 2);
    buffers->reAllocate(a, 800000); // needs the other block written out
    EXPECT_FALSE(other->isLoaded());
    EXPECT_EQ(buffers->getUsedMemory(), 800008u);
    EXPECT_TRUE(holds(*pinned, 1, 100000));
}

TEST_F(BufferManagerTest, PersistentBlocksAreRefusedWithoutPersistentStorage) {
    auto buffers = manager(NO_LIMIT, base);
    auto a = filledBlock(*buffers, PERSISTENT_BLOCK_SIZE - 8, 1);
    RaisedError refused = raisedError([&] { buffers->convertToPersistent(blockManager, 5, a); });
    EXPECT_EQ(refused.code, NOT_IMPLEMENTED);
    EXPECT_EQ(refused.message, "Cannot perform IO in in-memory database!");
    EXPECT_TRUE(holds(*buffers->pin(a), 1, PERSISTENT_BLOCK_SIZE - 8)); // untouched
    auto unknown = buffers->registerBlock(7);
    refused = raisedError([&] { buffers->pin(unknown); });
    EXPECT_EQ(refused.code, NOT_IMPLEMENTED);
    EXPECT_EQ(refused.message, "Cannot perform IO in in-memory database!");
    EXPECT_FALSE(unknown->isLoaded());
    EXPECT_EQ(unknown->readers(), 0);
    EXPECT_EQ(buffers->getUsedMemory(), PERSISTENT_BLOCK_SIZE);
}

TEST_F(BufferManagerTest, PersistentBlocksMoveToAndFromTheirStore) {
    MapBlockManager store;
    auto buffers = std::make_unique<BufferManager>(fs, allocator, store, base, NO_LIMIT);
    auto a = filledBlock(*buffers, PERSISTENT_BLOCK_SIZE - 8, 1);
    auto persistent = buffers->convertToPersistent(store, 5, a);
    EXPECT_EQ(persistent->blockId(), 5);
    EXPECT_EQ(buffers->registerBlock(5), persistent);
    EXPECT_FALSE(a->isLoaded());
    EXPECT_EQ(a->memoryUsage(), 0u);
    EXPECT_TRUE(persistent->isLoaded());
    EXPECT_EQ(buffers->getUsedMemory(), PERSISTENT_BLOCK_SIZE); // the memory moved with the contents
    EXPECT_TRUE(holds(*buffers->pin(persistent), 1, PERSISTENT_BLOCK_SIZE - 8));

    buffers->setLimit(0); // a persistent block is dropped, to be read again from its store
    EXPECT_FALSE(persistent->isLoaded());
    EXPECT_EQ(buffers->getUsedMemory(), 0u);
    buffers->setLimit(NO_LIMIT);
    EXPECT_TRUE(holds(*buffers->pin(persistent), 1, PERSISTENT_BLOCK_SIZE - 8));
    EXPECT_EQ(buffers->getUsedMemory(), PERSISTENT_BLOCK_SIZE);
    EXPECT_EQ(buffers->temporaryBlockDirectory(), "");
}

TEST_F(BufferManagerTest, ManyThreadsPinAndUnpin) {
    constexpr uint32 THREADS = 8;
    constexpr uint32 BLOCKS_PER_THREAD = 12;
    constexpr uint32 BLOCKS = THREADS * BLOCKS_PER_THREAD;
    constexpr uint32 ROUNDS = 1500;
    constexpr uint64 SIZE = 4096;
    // Room for every thread's pins and what is in flight, yet far less than all blocks.
    auto buffers = manager(200000, base);
    std::vector<std::shared_ptr<BlockHandle>> blocks;
    for (uint32 i = 0; i < BLOCKS; i++) {
        blocks.push_back(buffers->registerMemory(SIZE, false));
        auto pinned = buffers->pin(blocks.back());
        uint64 words[2] = {i, 0};
        std::memcpy(pinned->ptr(), words, sizeof(words));
    }

    auto work = [&](uint32 thread) {
        uint32 seed = 1000 + thread;
        std::mt19937 random(seed);
        std::vector<uint64> counters(BLOCKS_PER_THREAD, 0);
        for (uint32 round = 0; round < ROUNDS; round++) {
            // Any block is read; the second word of a block is written only by its owner.
            uint32 any = random() % BLOCKS;
            uint32 own = random() % BLOCKS_PER_THREAD;
            auto shared = buffers->pin(blocks[any]);
            uint64 index;
            std::memcpy(&index, shared->ptr(), sizeof(index));
            ASSERT_EQ(index, any) << "seed " << seed;
            auto owned = buffers->pin(blocks[thread * BLOCKS_PER_THREAD + own]);
            uint64 counter;
            std::memcpy(&counter, owned->ptr() + 8, sizeof(counter));
            ASSERT_EQ(counter, counters[own]) << "seed " << seed;
            counter = ++counters[own];
            std::memcpy(owned->ptr() + 8, &counter, sizeof(counter));
            if (round % 7 == 0) {
                auto scratchBuffer = buffers->allocate(1000);
                std::memset(scratchBuffer->ptr(), 0x5a, 1000);
            }
        }
    };
    std::vector<std::thread> threads;
    for (uint32 t = 0; t < THREADS; t++) {
        threads.emplace_back(work, t);
    }
    for (auto& thread : threads) {
        thread.join();
    }

    uint64 loaded = 0;
    uint64 unloaded = 0;
    for (auto& block : blocks) {
        EXPECT_EQ(block->readers(), 0);
        block->isLoaded() ? loaded++ : unloaded++;
    }
    EXPECT_GT(unloaded, 0u);
    EXPECT_EQ(buffers->getUsedMemory(), loaded * (SIZE + 8));
    EXPECT_LE(buffers->getUsedMemory(), 200000u);
    EXPECT_EQ(countEntries(fs, buffers->temporaryBlockDirectory()), unloaded);
}

} // namespace
