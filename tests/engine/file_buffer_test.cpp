#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "core/hash.hpp"
#include "engine/storage/buffered_file_writer.hpp"
#include "engine/storage/checksum.hpp"
#include "engine/storage/file_buffer.hpp"
#include "engine/storage/local_file_system.hpp"
#include "lock_holder.hpp"
#include "raised_error.hpp"
#include "scratch_directory.hpp"

using namespace orvane;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Hands out memory a different multiple of 8 bytes past a 4096-byte boundary on every call,
// so aligned starts move when a buffer is reallocated, and checks that every buffer is given
// back once, with the size it was allocated with.
class ShiftingAllocatorState : public PrivateAllocatorData {
public:
    struct Allocation {
        void* base;
        uint64 size;
    };
    std::map<data_ptr_t, Allocation> live;
    uint64 calls = 0;
    uint64 outstanding = 0;
};

data_ptr_t shiftingAllocate(PrivateAllocatorData* data, uint64 size) {
    auto& state = static_cast<ShiftingAllocatorState&>(*data);
    uint64 shift = 8 * (1 + state.calls++ % 500);
    void* base = std::aligned_alloc(4096, (size + shift + 4095) / 4096 * 4096);
    data_ptr_t pointer = static_cast<data_ptr_t>(base) + shift;
    state.live[pointer] = {base, size};
    state.outstanding += size;
    return pointer;
}

void shiftingFree(PrivateAllocatorData* data, data_ptr_t pointer, uint64 size) {
    auto& state = static_cast<ShiftingAllocatorState&>(*data);
    auto entry = state.live.find(pointer);
    ASSERT_NE(entry, state.live.end()) << "freed memory it never handed out";
    EXPECT_EQ(entry->second.size, size);
    std::free(entry->second.base);
    state.outstanding -= size;
    state.live.erase(entry);
}

data_ptr_t shiftingReallocate(PrivateAllocatorData* data, data_ptr_t pointer, uint64 size) {
    auto& state = static_cast<ShiftingAllocatorState&>(*data);
    uint64 oldSize = state.live.at(pointer).size;
    data_ptr_t moved = shiftingAllocate(data, size);
    std::memcpy(moved, pointer, std::min(oldSize, size));
    shiftingFree(data, pointer, oldSize);
    return moved;
}

std::unique_ptr<ShiftingAllocatorState> newState(ShiftingAllocatorState*& view) {
    auto state = std::make_unique<ShiftingAllocatorState>();
    view = state.get();
    return state;
}

class FileBufferTest : public ::testing::Test {
protected:
    FileBufferTest() : allocator(shiftingAllocate, shiftingFree, shiftingReallocate, newState(state)) {}
    ~FileBufferTest() override { EXPECT_EQ(state->outstanding, 0u); }

    ShiftingAllocatorState* state = nullptr; // owned by the allocator
    Allocator allocator;
    LocalFileSystem fs;
    ScratchDirectory scratch;
};

void fillPattern(data_ptr_t data, uint64 size, uint32 seed) {
    std::mt19937 random(seed);
    for (uint64 i = 0; i < size; i++) {
        data[i] = uint8(random());
    }
}

bool hasPattern(const_data_ptr_t data, uint64 size, uint32 seed) {
    std::vector<uint8> expected(size);
    fillPattern(expected.data(), size, seed);
    return std::memcmp(data, expected.data(), size) == 0;
}

TEST_F(FileBufferTest, SizesAndAlignment) {
    struct Case {
        FileBufferType type;
        uint64 requested;
        uint64 totalSize;
        uint64 payloadSize;
        uint64 allocated;
    };
    constexpr auto MANAGED = FileBufferType::MANAGED_BUFFER;
    constexpr auto BLOCK = FileBufferType::BLOCK;
    const Case cases[] = {
        {MANAGED, 4096, 4104, 4096, 4104}, // no shortfall at the page size
        {MANAGED, 4095, 4103, 4095, 4103},
        {MANAGED, 4097, 4105, 4097, 4105},
        {MANAGED, 0, 8, 0, 8},
        {BLOCK, 1, 4096, 4088, 4096 + 4095},
        {BLOCK, 4096, 4096, 4088, 4096 + 4095},
        {BLOCK, 4097, 8192, 8184, 8192 + 4095},
        {BLOCK, 262144, 262144, 262136, 262144 + 4095},
        {BLOCK, 0, 4096, 4088, 4096 + 4095},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(int(c.type)) + "/" + std::to_string(c.requested);
        FileBuffer buffer(allocator, c.type, c.requested);
        EXPECT_EQ(buffer.type(), c.type) << name;
        EXPECT_EQ(buffer.totalSize(), c.totalSize) << name;
        EXPECT_EQ(buffer.payloadSize(), c.payloadSize) << name;
        EXPECT_EQ(buffer.payload(), buffer.start() + FileBuffer::HEADER_SIZE) << name;
        EXPECT_EQ(state->outstanding, c.allocated) << name;
        if (c.type == BLOCK) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.start()) % 4096, 0u) << name;
        }
        std::memset(buffer.start(), 0xab, buffer.totalSize()); // every byte is usable
    }
}

TEST_F(FileBufferTest, ResizeKeepsContentsUpToTheSmallerSize) {
    FileBuffer managed(allocator, FileBufferType::MANAGED_BUFFER, 100);
    fillPattern(managed.start(), managed.totalSize(), 1);
    managed.resize(5000);
    EXPECT_EQ(managed.payloadSize(), 5000u);
    EXPECT_EQ(managed.totalSize(), 5008u);
    EXPECT_TRUE(hasPattern(managed.start(), 108, 1));
    managed.resize(10);
    EXPECT_EQ(managed.payloadSize(), 10u);
    EXPECT_TRUE(hasPattern(managed.start(), 18, 1));

    // Each reallocation lands at another distance from a page boundary, so the aligned start
    // of a block moves relative to its memory.
    FileBuffer block(allocator, FileBufferType::BLOCK, 4096);
    fillPattern(block.start(), block.totalSize(), 2);
    block.resize(10000);
    EXPECT_EQ(block.totalSize(), 12288u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.start()) % 4096, 0u);
    EXPECT_TRUE(hasPattern(block.start(), 4096, 2));
    block.resize(1);
    EXPECT_EQ(block.totalSize(), 4096u);
    EXPECT_TRUE(hasPattern(block.start(), 4096, 2));
}

TEST_F(FileBufferTest, TakingOverMemoryLeavesTheSourceEmpty) {
    FileBuffer source(allocator, FileBufferType::MANAGED_BUFFER, 100);
    fillPattern(source.payload(), 100, 3);
    data_ptr_t payload = source.payload();
    FileBuffer block(source, FileBufferType::BLOCK);
    EXPECT_EQ(block.type(), FileBufferType::BLOCK);
    EXPECT_EQ(block.payload(), payload);
    EXPECT_EQ(block.payloadSize(), 100u);
    EXPECT_TRUE(hasPattern(block.payload(), 100, 3));
    EXPECT_EQ(source.start(), nullptr);
    EXPECT_EQ(source.payload(), nullptr);
    EXPECT_EQ(source.totalSize(), 0u);
    EXPECT_EQ(source.payloadSize(), 0u);
    // Both destructors run: the allocator fails the test on a second release.
}

TEST_F(FileBufferTest, ClearZeroesHeaderAndPayload) {
    FileBuffer buffer(allocator, FileBufferType::BLOCK, 100);
    std::memset(buffer.start(), 0xff, buffer.totalSize());
    buffer.clear();
    std::vector<uint8> zeros(buffer.totalSize(), 0);
    EXPECT_EQ(std::memcmp(buffer.start(), zeros.data(), zeros.size()), 0);
}

TEST(ChecksumTest, KnownValuesAndWordOrder) {
    auto bytes = [](const std::string& text) { return reinterpret_cast<const_data_ptr_t>(text.data()); };
    std::string oneWord("\x01\0\0\0\0\0\0\0", 8);
    std::string eleven = "abcdefghijk";
    uint64 firstWord;
    std::memcpy(&firstWord, eleven.data(), 8);
    struct Case {
        std::string data;
        uint64 expected;
    };
    const Case cases[] = {
        {"", 5381},
        {std::string(8, '\0'), 5381},
        {oneWord, 5381 ^ 0xbf58476d1ce4e5b9ULL},
        {"abc", 5381 ^ Hash("abc", 3)},
        {eleven, 5381 ^ (firstWord * 0xbf58476d1ce4e5b9ULL) ^ Hash("ijk", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checksum(bytes(c.data), c.data.size()), c.expected) << c.data.size();
    }
    std::string halves = "01234567abcdefgh";
    std::string swappedHalves = "abcdefgh01234567";
    std::string swappedBytes = "10234567abcdefgh";
    EXPECT_EQ(checksum(bytes(halves), 16), checksum(bytes(swappedHalves), 16));
    EXPECT_NE(checksum(bytes(halves), 16), checksum(bytes(swappedBytes), 16));
}

TEST_F(FileBufferTest, ChecksumRoundTripAndCorruption) {
    std::string path = scratch / "buffer";
    auto handle = fs.openFile(path, FileOpenFlags::READ | FileOpenFlags::WRITE | FileOpenFlags::CREATE,
                              FileLockType::NO_LOCK, FileCompressionType::UNCOMPRESSED);
    constexpr uint64 LOCATION = 100;
    FileBuffer written(allocator, FileBufferType::MANAGED_BUFFER, 1001);
    fillPattern(written.payload(), written.payloadSize(), 4);
    written.checksumAndWrite(*handle, LOCATION);
    uint64 stored;
    handle->read(&stored, sizeof(stored), LOCATION);
    EXPECT_EQ(stored, checksum(written.payload(), written.payloadSize()));

    FileBuffer readBack(allocator, FileBufferType::MANAGED_BUFFER, 1001);
    readBack.readAndChecksum(*handle, LOCATION);
    EXPECT_TRUE(hasPattern(readBack.payload(), readBack.payloadSize(), 4));

    uint8 flipped = written.payload()[500] ^ 0x10;
    handle->write(&flipped, 1, LOCATION + FileBuffer::HEADER_SIZE + 500);
    std::vector<uint8> corrupted(written.payload(), written.payload() + written.payloadSize());
    corrupted[500] = flipped;
    RaisedError error = raisedError([&] { readBack.readAndChecksum(*handle, LOCATION); });
    EXPECT_EQ(error.code, GenericException::CODE);
    EXPECT_EQ(error.message, "Corrupt database file: computed checksum" +
                                 std::to_string(checksum(corrupted.data(), corrupted.size())) +
                                 " does not match stored checksum in block: " + std::to_string(stored));
    EXPECT_EQ(readBack.payload()[500], flipped); // the bytes read are kept

    // Without a checksum the header travels as it is.
    std::memcpy(written.start(), "HEADER!!", 8);
    written.write(*handle, 0);
    readBack.read(*handle, 0);
    EXPECT_EQ(std::memcmp(readBack.start(), "HEADER!!", 8), 0);
}

class BufferedFileWriterTest : public ::testing::Test {
protected:
    std::unique_ptr<BufferedFileWriter> writer(uint8 flags = FileOpenFlags::WRITE | FileOpenFlags::CREATE_TRUNCATE) {
        return std::make_unique<BufferedFileWriter>(fs, path, flags);
    }
    void writeBytes(BufferedFileWriter& target, uint64 count) {
        std::vector<uint8> bytes(count);
        for (uint64 i = 0; i < count; i++) {
            bytes[i] = uint8(written.size() + i);
        }
        target.writeData(bytes.data(), count);
        written.insert(written.end(), bytes.begin(), bytes.end());
    }

    LocalFileSystem fs;
    ScratchDirectory scratch;
    std::string path = scratch / "out";
    std::string written;
};

TEST_F(BufferedFileWriterTest, WholeBuffersReachTheFileAndFlushWritesTheRest) {
    auto out = writer();
    for (uint64 count : {1, 4095, 0, 3000, 2904}) {
        writeBytes(*out, count);
    }
    EXPECT_EQ(out->getTotalWritten(), 10000u);
    EXPECT_EQ(out->getFileSize(), 8192);
    out->flush();
    EXPECT_EQ(out->getTotalWritten(), 10000u);
    EXPECT_EQ(out->getFileSize(), 10000);
    writeBytes(*out, 10);
    out->sync();
    out.reset();
    EXPECT_EQ(readFile(path), written);
}

TEST_F(BufferedFileWriterTest, DestructionWithoutFlushKeepsOnlyWholeBuffers) {
    auto out = writer();
    writeBytes(*out, 10000);
    out.reset();
    EXPECT_EQ(readFile(path), written.substr(0, 8192));
    // Opening with create-truncate starts the file over.
    out = writer();
    out.reset();
    EXPECT_EQ(readFile(path), "");
}

TEST_F(BufferedFileWriterTest, TruncateContinuesAtTheNewEnd) {
    auto out = writer();
    writeBytes(*out, 5000);
    out->flush();
    writeBytes(*out, 7); // dropped by the truncation
    out->truncate(100);
    written.resize(100);
    EXPECT_EQ(out->getTotalWritten(), 100u);
    EXPECT_EQ(out->getFileSize(), 100);
    writeBytes(*out, 3);
    out->flush();
    EXPECT_EQ(out->getFileSize(), 103);
    out.reset();
    EXPECT_EQ(readFile(path), written);
}

TEST_F(BufferedFileWriterTest, AFileLockedElsewhereIsRefused) {
    std::ofstream(path) << "x";
    LockHolder holder(path, FileLockType::READ_LOCK);
    ASSERT_TRUE(holder.locked());
    RaisedError error = raisedError([&] { writer(); });
    EXPECT_EQ(error.code, GenericException::CODE);
    std::set<std::string> expected = {"Cannot open file \"" + path + "\":" + systemText(EAGAIN),
                                      "Cannot open file \"" + path + "\":" + systemText(EACCES)};
    EXPECT_TRUE(expected.count(error.message)) << error.message;
    EXPECT_EQ(readFile(path), "x"); // refused before anything was cut
}

} // namespace
