#include "engine/storage/unix_file_handle.hpp"

#include <unistd.h>

namespace orvane {

UnixFileHandle::~UnixFileHandle() { close(); }

void UnixFileHandle::close() {
    if (fd_ != -1) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace orvane
