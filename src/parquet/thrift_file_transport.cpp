#include "parquet/thrift_file_transport.hpp"

#include <thrift/transport/TTransportException.h>

#include <cstring>

#include "engine/storage/file_handle.hpp"

namespace orvane {

using apache::thrift::transport::TTransportException;

uint32_t ThriftFileTransport::read(uint8_t* buffer, uint32_t length) {
    if (length == 0) {
        return 0;
    }
    if (location > fileSize || fileSize - location < length) {
        throw TTransportException(TTransportException::END_OF_FILE, "read past the end of the file");
    }
    if (!prefetchBuffer.empty() && location >= prefetchLocation &&
        location + length <= prefetchLocation + prefetchBuffer.size()) {
        std::memcpy(buffer, prefetchBuffer.data() + (location - prefetchLocation), length);
    } else {
        handle.read(buffer, length, location);
    }
    location += length;
    return length;
}

void ThriftFileTransport::prefetch(uint64 start, uint64 length) {
    if (start > fileSize || fileSize - start < length) {
        throw TTransportException(TTransportException::END_OF_FILE, "read past the end of the file");
    }
    prefetchLocation = start;
    prefetchBuffer.resize(length);
    handle.read(prefetchBuffer.data(), static_cast<int64>(length), start);
}

std::unique_ptr<ThriftProtocol> createThriftProtocol(FileHandle& handle, uint64 fileSize) {
    return std::make_unique<ThriftProtocol>(std::make_shared<ThriftFileTransport>(handle, fileSize));
}

ThriftFileTransport& transportOf(ThriftProtocol& protocol) {
    return *static_cast<ThriftFileTransport*>(protocol.getTransport().get());
}

} // namespace orvane
