#include "parquet/page_codec.hpp"

#include <snappy.h>
#include <zstd.h>

#include <cstring>

#include "core/error_handler.hpp"
#include "parquet/gzip_stream.hpp"
#include "parquet/parquet_error.hpp"
#include "parquet/parquet_messages.hpp"

namespace orvane {

namespace {

constexpr int ZSTD_WRITE_LEVEL = 3;

std::string codecName(int32 codec) {
    auto found = format::_CompressionCodec_VALUES_TO_NAMES.find(codec);
    return found == format::_CompressionCodec_VALUES_TO_NAMES.end() ? std::to_string(codec) : found->second;
}

} // namespace

void decompressPage(int32 codec, const uint8* input, uint64 inputSize, uint8* output,
                    uint64 outputSize) {
    switch (codec) {
    case format::CompressionCodec::UNCOMPRESSED:
        if (inputSize != outputSize) {
            parquetCorrupt(parquet_messages::BAD_PAGE_SIZE);
        }
        std::memcpy(output, input, inputSize);
        return;
    case format::CompressionCodec::SNAPPY: {
        size_t length = 0;
        const char* compressed = reinterpret_cast<const char*>(input);
        if (!snappy::GetUncompressedLength(compressed, inputSize, &length) || length != outputSize ||
            !snappy::RawUncompress(compressed, inputSize, reinterpret_cast<char*>(output))) {
            parquetCorrupt(parquet_messages::DECOMPRESSION_FAILURE);
        }
        return;
    }
    case format::CompressionCodec::GZIP:
        GzipStream::decompress(input, inputSize, output, outputSize);
        return;
    case format::CompressionCodec::ZSTD: {
        const size_t result = ZSTD_decompress(output, outputSize, input, inputSize);
        if (ZSTD_isError(result) || result != outputSize) {
            parquetCorrupt(parquet_messages::ZSTD_FAILURE);
        }
        return;
    }
    default:
        parquetUnsupported(parquet_messages::unsupportedCodec(codecName(codec)));
    }
}

std::vector<uint8> compressPage(format::CompressionCodec::type codec, const uint8* input, uint64 inputSize) {
    switch (codec) {
    case format::CompressionCodec::UNCOMPRESSED:
        return std::vector<uint8>(input, input + inputSize);
    case format::CompressionCodec::SNAPPY: {
        std::vector<uint8> out(snappy::MaxCompressedLength(inputSize));
        size_t length = 0;
        snappy::RawCompress(reinterpret_cast<const char*>(input), inputSize, reinterpret_cast<char*>(out.data()),
                            &length);
        out.resize(length);
        return out;
    }
    case format::CompressionCodec::GZIP:
        return GzipStream::compress(input, inputSize);
    case format::CompressionCodec::ZSTD: {
        std::vector<uint8> out(ZSTD_compressBound(inputSize));
        const size_t length = ZSTD_compress(out.data(), out.size(), input, inputSize, ZSTD_WRITE_LEVEL);
        if (ZSTD_isError(length)) {
            ErrorHandler::errorGeneric(std::string("ZSTD compression failure: ") + ZSTD_getErrorName(length));
        }
        out.resize(length);
        return out;
    }
    default:
        ErrorHandler::errorNotImplemented(parquet_messages::WRITER_CODEC);
    }
}

} // namespace orvane
