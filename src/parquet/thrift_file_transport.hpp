#pragma once

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TVirtualTransport.h>

#include <memory>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

class FileHandle;

// Feeds the thrift compact protocol from positional reads of one file. A prefetched window
// serves the many small reads of a footer from memory. Reads past fileSize fail as a thrift
// end-of-file error, so corrupt lengths never reach past the file.
class ThriftFileTransport : public apache::thrift::transport::TVirtualTransport<ThriftFileTransport> {
public:
    ThriftFileTransport(FileHandle& handle, uint64 fileSize) : handle(handle), fileSize(fileSize) {}

    uint32_t read(uint8_t* buffer, uint32_t length);
    uint32_t readAll(uint8_t* buffer, uint32_t length) { return read(buffer, length); }
    void prefetch(uint64 start, uint64 length);

    void setLocation(uint64 newLocation) { location = newLocation; }
    uint64 getLocation() const { return location; }
    uint64 getFileSize() const { return fileSize; }

private:
    FileHandle& handle;
    uint64 fileSize;
    uint64 location = 0;
    std::vector<uint8> prefetchBuffer;
    uint64 prefetchLocation = 0;
};

using ThriftProtocol = apache::thrift::protocol::TCompactProtocolT<ThriftFileTransport>;

// A compact protocol over a new transport on the handle, positioned at the file's start.
std::unique_ptr<ThriftProtocol> createThriftProtocol(FileHandle& handle, uint64 fileSize);
ThriftFileTransport& transportOf(ThriftProtocol& protocol);

} // namespace orvane
