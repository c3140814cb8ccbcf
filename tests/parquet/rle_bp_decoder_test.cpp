#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"
#include "parquet/rle_bp_decoder.hpp"

namespace orvane {

namespace {

struct Case {
    const char* name;
    std::vector<uint8> bytes;
    uint8 bitWidth;
    std::vector<uint32> expected;
    const char* error;
};

std::vector<uint32> decode(std::vector<uint8> bytes, uint8 bitWidth, uint64 count, uint64 batch) {
    RleBpDecoder decoder(bytes.data(), bytes.size(), bitWidth);
    std::vector<uint32> values(count);
    for (uint64 done = 0; done < count; done += batch) {
        decoder.readBatch(values.data() + done, std::min(batch, count - done));
    }
    return values;
}

// 20 values of width 5 packed LSB first, 24 slots (three groups of eight).
std::vector<uint8> packedRun(const std::vector<uint32>& values, uint8 width) {
    std::vector<uint8> bytes = {static_cast<uint8>(((values.size() / 8) << 1) | 1)};
    uint64 bit = 0;
    std::vector<uint8> body((values.size() * width + 7) / 8, 0);
    for (uint32 value : values) {
        for (uint8 b = 0; b < width; b++, bit++) {
            body[bit / 8] |= ((value >> b) & 1) << (bit % 8);
        }
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace

TEST(RleBpDecoder, DecodesRunsAndRefusesCorruptOnes) {
    std::vector<uint32> longRun;
    for (uint32 i = 0; i < 48; i++) {
        longRun.push_back((i * 7) % 32);
    }
    const std::vector<Case> cases = {
        {"bit-packed width 1", {0x03, 0x05}, 1, {1, 0, 1, 0, 0, 0, 0, 0}, nullptr},
        {"repeated width 3", {0x06, 0x02}, 3, {2, 2, 2}, nullptr},
        {"repeated value too large", {0x06, 0x09}, 3, {0}, parquet_messages::PAYLOAD_TOO_BIG},
        {"width 0 reads no value bytes", {0x08}, 0, {0, 0, 0, 0}, nullptr},
        {"varint too long", {0x81, 0x81, 0x81, 0x81, 0x81, 0x01}, 1, {0}, parquet_messages::VARINT_TOO_LARGE},
        {"repeated run without its value", {0x06}, 3, {0}, parquet_messages::OUT_OF_BUFFER},
        {"bit-packed run past the end", {0x03}, 8, {0}, parquet_messages::OUT_OF_BUFFER},
        {"zero-length runs then nothing", {0x00, 0x00}, 1, {0}, parquet_messages::OUT_OF_BUFFER},
        {"bit-packed over the fast path and the tail", packedRun(longRun, 5), 5, longRun, nullptr},
        {"two-byte repeated value", {0x04, 0x34, 0x12}, 13, {0x1234, 0x1234}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error != nullptr) {
            try {
                decode(c.bytes, c.bitWidth, c.expected.size(), c.expected.size());
                FAIL() << "no error";
            } catch (const ParquetFault& fault) {
                EXPECT_EQ(std::string(fault.what()), c.error);
            }
            continue;
        }
        EXPECT_EQ(decode(c.bytes, c.bitWidth, c.expected.size(), c.expected.size()), c.expected);
        // Batches that end inside runs continue them.
        EXPECT_EQ(decode(c.bytes, c.bitWidth, c.expected.size(), 3), c.expected);
    }
}

} // namespace orvane
