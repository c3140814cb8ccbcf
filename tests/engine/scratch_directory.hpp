#pragma once

#include <stdlib.h>

#include <string>

#include "engine/storage/local_file_system.hpp"

namespace orvane {

// A fresh directory under /tmp for one test, removed with everything in it afterwards, so
// tests running in parallel never share files.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = "/tmp/orvane-test-XXXXXX";
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~ScratchDirectory() {
        if (!path_.empty()) {
            LocalFileSystem().removeDirectory(path_);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace orvane
