#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/storage/local_file_system.hpp"

namespace orvane {

// Another process that opens a file with a lock and holds it until this object is destroyed.
// Record locks belong to a process, so only a second process can show them conflicting.
class LockHolder {
public:
    LockHolder(const std::string& path, FileLockType lock) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            char state = 'f';
            try {
                LocalFileSystem fileSystem;
                auto handle = fileSystem.openFile(path, FileOpenFlags::READ | FileOpenFlags::WRITE, lock,
                                                  FileCompressionType::UNCOMPRESSED);
                state = 'r';
                (void)!::write(ready[1], &state, 1);
                (void)!::read(release[0], &state, 1); // returns when the parent closes its end
            } catch (...) {
                (void)!::write(ready[1], &state, 1);
            }
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char state = 'f';
        locked_ = ::read(ready[0], &state, 1) == 1 && state == 'r';
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (release_ != -1) {
            ::close(release_);
        }
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

} // namespace orvane
