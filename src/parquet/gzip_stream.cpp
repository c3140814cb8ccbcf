#include "parquet/gzip_stream.hpp"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "parquet/byte_buffer.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"

namespace orvane {

namespace {

constexpr uint8 FLAG_HCRC = 0x02;
constexpr uint8 FLAG_EXTRA = 0x04;
constexpr uint8 FLAG_NAME = 0x08;
constexpr uint8 FLAG_COMMENT = 0x10;
constexpr uint8 FLAG_RESERVED = 0xE0;
constexpr uint64 HEADER_SIZE = 10;
constexpr uint64 TRAILER_SIZE = 8;
// Raw deflate: no zlib header and trailer, the gzip framing is ours.
constexpr int RAW_WINDOW_BITS = -15;

void skipZeroTerminated(ByteBuffer& cursor) {
    while (cursor.read<uint8>() != 0) {
    }
}

// The offset of the deflate data after the header and its optional fields.
uint64 headerLength(const uint8* input, uint64 inputSize) {
    if (inputSize < HEADER_SIZE + TRAILER_SIZE) {
        parquetCorrupt(parquet_messages::GZIP_TOO_SHORT);
    }
    const uint8 flags = input[3];
    if (input[0] != 0x1F || input[1] != 0x8B || input[2] != 0x08 || (flags & FLAG_RESERVED) != 0) {
        parquetCorrupt(parquet_messages::GZIP_INVALID);
    }
    // The optional fields may not reach into the trailer.
    ByteBuffer cursor(const_cast<uint8*>(input), inputSize - TRAILER_SIZE);
    cursor.inc(HEADER_SIZE);
    try {
        if (flags & FLAG_EXTRA) {
            cursor.inc(cursor.read<uint16>());
        }
        if (flags & FLAG_NAME) {
            skipZeroTerminated(cursor);
        }
        if (flags & FLAG_COMMENT) {
            skipZeroTerminated(cursor);
        }
        if (flags & FLAG_HCRC) {
            const uint16 stored = cursor.read<uint16>();
            const uint64 covered = static_cast<uint64>(cursor.ptr - input) - 2;
            const uint32 crc = static_cast<uint32>(crc32(0, input, static_cast<uInt>(covered)));
            if (stored != (crc & 0xFFFF)) {
                parquetCorrupt(parquet_messages::GZIP_CHECKSUM);
            }
        }
    } catch (const ParquetFault& fault) {
        if (std::string(fault.what()) == parquet_messages::OUT_OF_BUFFER) {
            parquetCorrupt(parquet_messages::GZIP_INVALID);
        }
        throw;
    }
    return static_cast<uint64>(cursor.ptr - input);
}

uint32 readLittleEndian32(const uint8* bytes) {
    return uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24;
}

void writeLittleEndian32(std::vector<uint8>& out, uint32 value) {
    for (int i = 0; i < 4; i++) {
        out.push_back(static_cast<uint8>(value >> (8 * i)));
    }
}

// Ends the zlib stream on every path out.
struct InflateStream {
    z_stream stream{};
    InflateStream() {
        const int code = inflateInit2(&stream, RAW_WINDOW_BITS);
        if (code != Z_OK) {
            throw std::runtime_error(std::string("Failed to initialize zlib: ") + zError(code));
        }
    }
    ~InflateStream() { inflateEnd(&stream); }
};

struct DeflateStream {
    z_stream stream{};
    DeflateStream() {
        const int code = deflateInit2(&stream, 6, Z_DEFLATED, RAW_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY);
        if (code != Z_OK) {
            throw std::runtime_error(std::string("Failed to initialize zlib: ") + zError(code));
        }
    }
    ~DeflateStream() { deflateEnd(&stream); }
};

} // namespace

void GzipStream::decompress(const uint8* input, uint64 inputSize, uint8* output, uint64 outputSize) {
    const uint64 start = headerLength(input, inputSize);
    InflateStream inflater;
    z_stream& stream = inflater.stream;
    stream.next_in = const_cast<Bytef*>(input + start);
    stream.avail_in = static_cast<uInt>(inputSize - TRAILER_SIZE - start);
    stream.next_out = output;
    stream.avail_out = static_cast<uInt>(outputSize);
    const int code = inflate(&stream, Z_FINISH);
    if (code != Z_STREAM_END) {
        parquetCorrupt(std::string(parquet_messages::GZIP_FAILED) + ": " + (stream.msg ? stream.msg : zError(code)));
    }
    const uint8* trailer = input + inputSize - TRAILER_SIZE;
    const uint32 crc = static_cast<uint32>(crc32(0, output, static_cast<uInt>(stream.total_out)));
    if (stream.total_out != outputSize || stream.avail_in != 0 || readLittleEndian32(trailer) != crc ||
        readLittleEndian32(trailer + 4) != static_cast<uint32>(outputSize)) {
        parquetCorrupt(parquet_messages::GZIP_CHECKSUM);
    }
}

std::vector<uint8> GzipStream::compress(const uint8* input, uint64 inputSize) {
    DeflateStream deflater;
    z_stream& stream = deflater.stream;
    std::vector<uint8> out = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0xFF};
    out.resize(HEADER_SIZE + deflateBound(&stream, static_cast<uLong>(inputSize)));
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(inputSize);
    stream.next_out = out.data() + HEADER_SIZE;
    stream.avail_out = static_cast<uInt>(out.size() - HEADER_SIZE);
    const int code = deflate(&stream, Z_FINISH);
    if (code != Z_STREAM_END) {
        throw std::runtime_error(std::string(parquet_messages::GZIP_COMPRESS_FAILED) + ": " + zError(code));
    }
    out.resize(HEADER_SIZE + stream.total_out);
    writeLittleEndian32(out, static_cast<uint32>(crc32(0, input, static_cast<uInt>(inputSize))));
    writeLittleEndian32(out, static_cast<uint32>(inputSize));
    return out;
}

} // namespace orvane
