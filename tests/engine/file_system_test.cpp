#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/storage/local_file_system.hpp"
#include "lock_holder.hpp"
#include "raised_error.hpp"
#include "scratch_directory.hpp"

using namespace orvane;

namespace {

constexpr int GENERIC = GenericException::CODE;
constexpr int NOT_IMPLEMENTED = NotImplementedException::CODE;
constexpr FileLockType NO_LOCK = FileLockType::NO_LOCK;
constexpr FileCompressionType UNCOMPRESSED = FileCompressionType::UNCOMPRESSED;

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The fixed text, the path in double quotes and a colon.
std::string quoted(const std::string& text, const std::string& path) { return text + "\"" + path + "\":"; }

std::vector<std::string> sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Restores the working directory and HOME a test changes.
class ProcessStateGuard {
public:
    ProcessStateGuard() : directory_(FileSystem::getWorkingDirectory()) {
        const char* home = std::getenv("HOME");
        hadHome_ = home != nullptr;
        home_ = hadHome_ ? home : "";
    }
    ~ProcessStateGuard() {
        FileSystem::setWorkingDirectory(directory_);
        hadHome_ ? setenv("HOME", home_.c_str(), 1) : unsetenv("HOME");
    }

private:
    std::string directory_;
    bool hadHome_;
    std::string home_;
};

class FileSystemTest : public ::testing::Test {
protected:
    std::unique_ptr<FileHandle> open(const std::string& path, uint8 flags, FileLockType lock = NO_LOCK) {
        return fs.openFile(path, flags, lock, UNCOMPRESSED);
    }

    LocalFileSystem fs;
    ScratchDirectory scratch;
};

TEST_F(FileSystemTest, OpenFlagsDecideCreationTruncationAndAppending) {
    using F = FileOpenFlags;
    struct Case {
        const char* name;
        uint8 flags;
        bool exists; // the file held "hello" before
        std::string afterWritingXY;
    };
    const Case cases[] = {
        {"create on a missing file", F::WRITE | F::CREATE, false, "xy"},
        {"create keeps contents", F::WRITE | F::CREATE, true, "xyllo"},
        {"create-truncate on a missing file", F::WRITE | F::CREATE_TRUNCATE, false, "xy"},
        {"create-truncate cuts", F::WRITE | F::CREATE_TRUNCATE, true, "xy"},
        {"create wins over create-truncate", F::WRITE | F::CREATE | F::CREATE_TRUNCATE, true, "xyllo"},
        {"append", F::WRITE | F::APPEND, true, "helloxy"},
        {"plain write", F::WRITE, true, "xyllo"},
        {"read and write", F::READ | F::WRITE, true, "xyllo"},
        {"synchronous", F::WRITE | F::CREATE | F::SYNCHRONOUS, false, "xy"},
    };
    int index = 0;
    for (const Case& c : cases) {
        std::string path = scratch / ("file" + std::to_string(index++));
        if (c.exists) {
            writeFile(path, "hello");
        }
        auto handle = open(path, c.flags);
        EXPECT_EQ(handle->write("xy", 2), 2) << c.name;
        handle.reset();
        EXPECT_EQ(readFile(path), c.afterWritingXY) << c.name;
    }
}

TEST_F(FileSystemTest, OpenRefusalsTouchNothing) {
    using F = FileOpenFlags;
    std::string existing = scratch / "existing";
    std::string missing = scratch / "missing";
    struct Case {
        const char* name;
        std::string path;
        uint8 flags;
        FileCompressionType compression;
        int code;
        std::string message;
    };
    const std::string unsupported = "Unsupported compression type for default file system";
    const std::string noMode = "READ, WRITE or both should be specified when opening a file";
    const Case cases[] = {
        {"read a missing file", missing, F::READ, UNCOMPRESSED, GENERIC,
         quoted("Cannot open file ", missing) + systemText(ENOENT)},
        {"write without create", missing, F::WRITE, UNCOMPRESSED, GENERIC,
         quoted("Cannot open file ", missing) + systemText(ENOENT)},
        {"create without write", missing, F::READ | F::CREATE, UNCOMPRESSED, GENERIC,
         quoted("Cannot open file ", missing) + systemText(ENOENT)},
        {"write a directory", scratch.path(), F::WRITE, UNCOMPRESSED, GENERIC,
         quoted("Cannot open file ", scratch.path()) + systemText(EISDIR)},
        {"no access mode", existing, 0, UNCOMPRESSED, NOT_IMPLEMENTED, noMode},
        {"only side flags", existing, F::CREATE_TRUNCATE | F::SYNCHRONOUS, UNCOMPRESSED, NOT_IMPLEMENTED, noMode},
        {"gzip", existing, F::WRITE | F::CREATE_TRUNCATE, FileCompressionType::GZIP, NOT_IMPLEMENTED, unsupported},
        {"auto", existing, F::READ, FileCompressionType::AUTO, NOT_IMPLEMENTED, unsupported},
    };
    for (const Case& c : cases) {
        writeFile(existing, "hello");
        RaisedError error = raisedError([&] { fs.openFile(c.path, c.flags, NO_LOCK, c.compression); });
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.message, c.message) << c.name;
        EXPECT_EQ(readFile(existing), "hello") << c.name;
        EXPECT_FALSE(fs.fileExists(missing)) << c.name;
    }
}

TEST_F(FileSystemTest, FailuresNameThePathAndTheHostError) {
    std::string path = scratch / "data";
    writeFile(path, std::string(100, 'd'));
    std::string fifo = scratch / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto writeOnly = open(path, FileOpenFlags::WRITE);
    auto readOnly = open(path, FileOpenFlags::READ);
    // The fifo opened for both directions so that opening does not wait for a partner.
    auto pipeHandle = open(fifo, FileOpenFlags::READ | FileOpenFlags::WRITE);

    // What the host says for the same calls, asked directly.
    int rawReadOnly = ::open(path.c_str(), O_RDONLY);
    int truncateError = ftruncate(rawReadOnly, 1) == 0 ? 0 : errno;
    ::close(rawReadOnly);
    int rawFifo = ::open(fifo.c_str(), O_RDWR);
    bool fifoSyncFails = fsync(rawFifo) != 0;
    const int fifoSyncError = errno;
    ::close(rawFifo);
    ASSERT_NE(truncateError, 0);

    char buffer[200];
    std::string missing = scratch / "missing";
    std::string nested = scratch / "no/such/dir";
    std::string directory = scratch / "directory";
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void()> operation;
        std::string message;
    };
    std::vector<Case> cases = {
        {"sequential read of a write-only file", [&] { writeOnly->read(buffer, 10); },
         quoted("Could not read file ", path) + systemText(EBADF)},
        {"positional read of a write-only file", [&] { writeOnly->read(buffer, 10, 0); },
         quoted("Could not read file ", path) + systemText(EBADF)},
        {"sequential write of a read-only file", [&] { readOnly->write(buffer, 10); },
         quoted("Could not write file ", path) + systemText(EBADF)},
        {"positional write of a read-only file", [&] { readOnly->write(buffer, 10, 0); },
         quoted("Could not write file ", path) + systemText(EBADF)},
        {"truncate a read-only file", [&] { readOnly->truncate(1); },
         quoted("Could not truncate file ", path) + systemText(truncateError)},
        {"positional read past the end", [&] { readOnly->read(buffer, 100, 50); },
         quoted("Could not read file ", path) + "unexpected end of file"},
        {"negative byte count", [&] { readOnly->read(buffer, -1); },
         quoted("Could not read file ", path) + systemText(EINVAL)},
        {"seek in a fifo", [&] { pipeHandle->seek(0); }, quoted("Could not seek file ", fifo) + systemText(ESPIPE)},
        {"position in a fifo", [&] { pipeHandle->seekPosition(); },
         quoted("Could not get file position file ", fifo) + systemText(ESPIPE)},
        {"move a missing file", [&] { fs.moveFile(missing, scratch / "target"); },
         "Could not move  \"" + missing + "\" to \"" + (scratch / "target") + "\":" + systemText(ENOENT)},
        {"move a file onto a directory", [&] { fs.moveFile(path, directory); },
         "Could not move  \"" + path + "\" to \"" + directory + "\":" + systemText(EISDIR)},
        {"remove a missing file", [&] { fs.removeFile(missing); },
         quoted("Could not remove file ", missing) + systemText(ENOENT)},
        {"directory over a file", [&] { fs.createDirectory(path); },
         quoted("Could not create directory ", path) + systemText(ENOTDIR)},
        {"directory without parent", [&] { fs.createDirectory(nested); },
         quoted("Could not create directory ", nested) + systemText(ENOENT)},
        {"change to a missing directory", [&] { FileSystem::setWorkingDirectory(missing); },
         "Could not change working directory!"},
    };
    if (fifoSyncFails) {
        cases.push_back({"sync a fifo", [&] { pipeHandle->sync(); }, quoted("Could not sync  ", fifo) + systemText(fifoSyncError)});
    }
    for (const Case& c : cases) {
        RaisedError error = raisedError(c.operation);
        EXPECT_EQ(error.code, GENERIC) << c.name;
        EXPECT_EQ(error.message, c.message) << c.name;
    }
}

TEST_F(FileSystemTest, LocksConflictBetweenProcesses) {
    std::string path = scratch / "locked";
    writeFile(path, "x");
    struct Case {
        FileLockType held;
        FileLockType requested;
        bool granted;
    };
    const Case cases[] = {
        {FileLockType::READ_LOCK, FileLockType::READ_LOCK, true},
        {FileLockType::READ_LOCK, FileLockType::WRITE_LOCK, false},
        {FileLockType::WRITE_LOCK, FileLockType::READ_LOCK, false},
        {FileLockType::WRITE_LOCK, FileLockType::WRITE_LOCK, false},
        {FileLockType::WRITE_LOCK, FileLockType::NO_LOCK, true},
        {FileLockType::NO_LOCK, FileLockType::WRITE_LOCK, true},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(int(c.held)) + " then " + std::to_string(int(c.requested));
        {
            LockHolder holder(path, c.held);
            ASSERT_TRUE(holder.locked()) << name;
            RaisedError error =
                raisedError([&] { open(path, FileOpenFlags::READ | FileOpenFlags::WRITE, c.requested); });
            if (c.granted) {
                EXPECT_EQ(error.code, 0) << name << ": " << error.message;
            } else {
                EXPECT_EQ(error.code, GENERIC) << name;
                // The host reports a conflicting record lock as one of these two.
                std::set<std::string> expected = {quoted("Cannot open file ", path) + systemText(EAGAIN),
                                                  quoted("Cannot open file ", path) + systemText(EACCES)};
                EXPECT_TRUE(expected.count(error.message)) << name << ": " << error.message;
            }
        }
        // The lock goes with the holder.
        EXPECT_NO_THROW(open(path, FileOpenFlags::READ | FileOpenFlags::WRITE, FileLockType::WRITE_LOCK)) << name;
    }
}

TEST_F(FileSystemTest, SequentialAndPositionalTransfers) {
    std::string path = scratch / "numbers";
    std::string content;
    for (int i = 0; i < 150; i++) {
        content += char('a' + i % 26);
    }
    writeFile(path, content);
    auto handle = open(path, FileOpenFlags::READ | FileOpenFlags::WRITE);
    char buffer[100];

    handle->seek(10);
    handle->read(buffer, 5, 100); // positional: the position stays
    EXPECT_EQ(std::string(buffer, 5), content.substr(100, 5));
    EXPECT_EQ(handle->seekPosition(), 10u);

    handle->seek(100);
    EXPECT_EQ(handle->read(buffer, 100), 50); // up to the end
    EXPECT_EQ(std::string(buffer, 50), content.substr(100));
    EXPECT_EQ(handle->read(buffer, 100), 0);
    EXPECT_EQ(handle->seekPosition(), 150u);

    handle->write("XYZ", 3, 200); // beyond the end: the gap reads as zero bytes
    EXPECT_EQ(handle->getFileSize(), 203);
    EXPECT_EQ(handle->seekPosition(), 150u);
    handle->truncate(20);
    EXPECT_EQ(handle->getFileSize(), 20);
    EXPECT_EQ(handle->getType(), FileType::REGULAR_FILE);
    EXPECT_NEAR(fs.getLastModifiedTime(*handle), std::time(nullptr), 60);
    EXPECT_TRUE(handle->canSeek());
    EXPECT_TRUE(handle->onDiskFile());
    handle->sync();
}

TEST_F(FileSystemTest, ShortPipeTransfersAreCompleted) {
    std::string fifo = scratch / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Far more than a pipe holds, so both sides see partial transfers underneath.
    std::string sent(1 << 20, '\0');
    for (size_t i = 0; i < sent.size(); i++) {
        sent[i] = char(i * 7 % 251);
    }
    auto reader = open(fifo, FileOpenFlags::READ | FileOpenFlags::WRITE);
    std::thread writer([&] {
        LocalFileSystem writerSystem;
        auto handle = writerSystem.openFile(fifo, FileOpenFlags::WRITE, NO_LOCK, UNCOMPRESSED);
        EXPECT_EQ(handle->write(sent.data(), int64(sent.size())), int64(sent.size()));
    });
    std::string received(sent.size(), '\0');
    EXPECT_EQ(reader->read(received.data(), int64(received.size())), int64(received.size()));
    writer.join();
    EXPECT_TRUE(received == sent);
}

TEST_F(FileSystemTest, KindsAndExistence) {
    std::string file = scratch / "file";
    std::string directory = scratch / "dir";
    std::string fifo = scratch / "fifo";
    std::string socketPath = scratch / "socket";
    writeFile(file, "x");
    fs.createDirectory(directory);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(directory.c_str(), (scratch / "dirlink").c_str()), 0);
    ASSERT_EQ(symlink(file.c_str(), (scratch / "filelink").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "gone").c_str(), (scratch / "dangling").c_str()), 0);
    int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    struct Case {
        std::string path;
        bool isFile;
        bool isDirectory;
    };
    const Case cases[] = {
        {file, true, false},
        {directory, false, true},
        {scratch / "dirlink", false, true},
        {scratch / "filelink", true, false},
        {scratch / "dangling", false, false},
        {scratch / "missing", false, false},
        {"", false, false},
        {fifo, true, false},
        {socketPath, true, false}, // its mode shares a bit with directories, yet it is none
        {"/dev/null", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs.fileExists(c.path), c.isFile) << c.path;
        EXPECT_EQ(fs.directoryExists(c.path), c.isDirectory) << c.path;
    }
    ::close(socketFd);

    struct KindCase {
        std::string path;
        uint8 flags;
        FileType kind;
    };
    const KindCase kinds[] = {
        {file, FileOpenFlags::READ, FileType::REGULAR_FILE},
        {directory, FileOpenFlags::READ, FileType::DIRECTORY},
        {fifo, FileOpenFlags::READ | FileOpenFlags::WRITE, FileType::FIFO},
        {"/dev/null", FileOpenFlags::READ, FileType::CHARACTER_DEVICE},
    };
    for (const KindCase& k : kinds) {
        EXPECT_EQ(open(k.path, k.flags)->getType(), k.kind) << k.path;
    }
}

TEST_F(FileSystemTest, ListFilesReportsFilesAndDirectories) {
    writeFile(scratch / "a", "x");
    fs.createDirectory(scratch / "d");
    ASSERT_EQ(symlink((scratch / "d").c_str(), (scratch / "l").c_str()), 0);
    ASSERT_EQ(mkfifo((scratch / "p").c_str(), 0600), 0);
    std::vector<std::pair<std::string, bool>> entries;
    EXPECT_TRUE(fs.listFiles(scratch.path(), [&](const std::string& name, bool isDirectory) {
        entries.emplace_back(name, isDirectory);
    }));
    std::sort(entries.begin(), entries.end());
    std::vector<std::pair<std::string, bool>> expected = {{"a", false}, {"d", true}, {"l", true}};
    EXPECT_EQ(entries, expected);

    bool called = false;
    auto callback = [&](const std::string&, bool) { called = true; };
    EXPECT_FALSE(fs.listFiles(scratch / "missing", callback));
    EXPECT_FALSE(fs.listFiles(scratch / "a", callback));
    EXPECT_FALSE(called);
}

TEST_F(FileSystemTest, DirectoriesAreCreatedOnceAndRemovedWithoutFollowingLinks) {
    std::string tree = scratch / "tree";
    fs.createDirectory(tree);
    fs.createDirectory(tree); // existing: nothing happens
    EXPECT_TRUE(fs.directoryExists(tree));
    fs.createDirectory(tree + "/inner");
    writeFile(tree + "/inner/f", "x");
    std::string outside = scratch / "outside";
    fs.createDirectory(outside);
    writeFile(outside + "/kept", "x");
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/link").c_str()), 0);

    fs.removeDirectory(tree);
    EXPECT_FALSE(fs.directoryExists(tree));
    EXPECT_TRUE(fs.fileExists(outside + "/kept"));
    fs.removeDirectory(scratch / "missing"); // never raises

    std::string first = fs.createUniqueDirectory(outside);
    std::string second = fs.createUniqueDirectory(outside);
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs.directoryExists(first));
    EXPECT_TRUE(fs.directoryExists(second));
    EXPECT_EQ(first.rfind(outside + "/", 0), 0u);
    RaisedError error = raisedError([&] { fs.createUniqueDirectory(scratch / "missing"); });
    EXPECT_EQ(error.code, GENERIC);
    EXPECT_EQ(error.message.rfind("Could not create directory \"" + scratch / "missing", 0), 0u) << error.message;
}

TEST_F(FileSystemTest, GlobExpandsComponentsInOrderFound) {
    ProcessStateGuard guard;
    for (const char* directory : {"sub.csv", "data", "data/deep", "d2"}) {
        fs.createDirectory(scratch / directory);
    }
    for (const char* file : {"a.csv", "b.txt", "data/a.csv", "data/c.csv", "data/deep/d.csv"}) {
        writeFile(scratch / file, "x");
    }
    // A link back up the tree: "**" must not descend it forever.
    ASSERT_EQ(symlink("..", (scratch / "data/deep/loop").c_str()), 0);
    FileSystem::setWorkingDirectory(scratch.path());

    using List = std::vector<std::string>;
    struct Case {
        std::string pattern;
        List expected; // sorted: results come in directory-listing order
    };
    const Case cases[] = {
        {"*.csv", {"a.csv"}},
        {"?.txt", {"b.txt"}},
        {"[ab].*", {"a.csv", "b.txt"}},
        {"data/*.csv", {"data/a.csv", "data/c.csv"}},
        {"*/x.csv", {"d2/x.csv", "data/x.csv", "sub.csv/x.csv"}},
        {"*/*/*.csv", {"data/deep/d.csv"}},
        {"**", {".", "./d2", "./data", "./data/deep", "./sub.csv"}},
        {"**/*.csv", {"./a.csv", "./data/a.csv", "./data/c.csv", "./data/deep/d.csv"}},
        {"data/**/*.csv", {"data/a.csv", "data/c.csv", "data/deep/d.csv"}},
        {"data/deep/**", {"data/deep", "data/deep/loop"}},
        {scratch.path() + "/data/*.csv", {scratch / "data/a.csv", scratch / "data/c.csv"}},
        {"a.csv", {"a.csv"}},
        {"data", {}},
        {"missing.csv", {}},
        {"missing/*.csv", {}},
        {"*.parquet", {}},
        {"", {}},
        {"/*.csv", {}},
        {"C:*", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(fs.glob(c.pattern)), c.expected) << c.pattern;
    }
}

TEST_F(FileSystemTest, GlobExpandsTildeOnlyWithHome) {
    ProcessStateGuard guard;
    fs.createDirectory(scratch / "in");
    writeFile(scratch / "in/e.csv", "x");
    fs.createDirectory(scratch / "~");
    writeFile(scratch / "~/f.csv", "x");
    FileSystem::setWorkingDirectory(scratch.path());

    setenv("HOME", scratch.path().c_str(), 1);
    EXPECT_EQ(fs.glob("~/in/*.csv"), std::vector<std::string>{scratch / "in/e.csv"});
    unsetenv("HOME");
    EXPECT_EQ(FileSystem::getHomeDirectory(), "");
    EXPECT_EQ(fs.glob("~/*.csv"), std::vector<std::string>{"~/f.csv"});
}

TEST_F(FileSystemTest, ReadLineDropsCarriageReturns) {
    struct Case {
        std::string content;
        std::vector<std::string> lines; // read one after another, past the end
    };
    const Case cases[] = {
        {"ab\r\ncd", {"ab", "cd", "", ""}},
        {"\nx\n\n", {"", "x", "", ""}},
        {"a\rb\nc", {"ab", "c", ""}},
        {"", {"", ""}},
    };
    std::string path = scratch / "lines";
    for (const Case& c : cases) {
        writeFile(path, c.content);
        auto handle = open(path, FileOpenFlags::READ);
        for (const std::string& line : c.lines) {
            EXPECT_EQ(handle->readLine(), line) << c.content;
        }
    }
}

TEST(FileSystemPathTest, Helpers) {
    struct JoinCase {
        std::string a, b, joined;
    };
    for (const JoinCase& c : {JoinCase{"./tmp/", "1.block", "./tmp//1.block"}, JoinCase{"", "x", "/x"},
                              JoinCase{"a", "/b", "a//b"}}) {
        EXPECT_EQ(FileSystem::joinPath(c.a, c.b), c.joined);
    }
    struct BaseCase {
        std::string path, base;
    };
    for (const BaseCase& c : {BaseCase{"/data/in/edges.csv", "edges"}, BaseCase{"a/b.tar.gz", "b"},
                              BaseCase{".profile", "profile"}, BaseCase{"dir/archive.tar.gz", "archive"},
                              BaseCase{"plain", "plain"}, BaseCase{"", ""}, BaseCase{"///", ""},
                              BaseCase{"a/...", ""}}) {
        EXPECT_EQ(FileSystem::extractBaseName(c.path), c.base) << c.path;
    }
    struct ExtensionCase {
        std::string path;
        bool csv, parquet;
    };
    for (const ExtensionCase& c : {ExtensionCase{"DATA.CSV", true, false}, ExtensionCase{"csv", false, false},
                                   ExtensionCase{".csv", true, false}, ExtensionCase{"x.csv.bak", false, false},
                                   ExtensionCase{"x.parquet.bak", false, false},
                                   ExtensionCase{"X.Parquet", false, true}}) {
        EXPECT_EQ(FileSystem::isCSVFile(c.path), c.csv) << c.path;
        EXPECT_EQ(FileSystem::isParquetFile(c.path), c.parquet) << c.path;
    }
    EXPECT_FALSE(isExtensionFile("a.CSV", ".CSV")); // the path is lowered, the extension is not
    EXPECT_EQ(FileSystem::convertSeparators("a\\b/c"), "a\\b/c");
    EXPECT_EQ(FileSystem::pathSeparator(), "/");
    EXPECT_GT(FileSystem::getAvailableMemory(), 0u);

    ProcessStateGuard guard;
    ScratchDirectory scratch;
    FileSystem::setWorkingDirectory(scratch.path());
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(scratch.path().c_str(), resolved), nullptr);
    EXPECT_EQ(FileSystem::getWorkingDirectory(), resolved);
}

// Overrides nothing it need not, to show the refusals every file system inherits.
class NamedOnlyFileSystem : public FileSystem {
public:
    std::string getName() const override { return "NamedOnly"; }
};

class PlainHandle : public FileHandle {
public:
    using FileHandle::FileHandle;
    void close() override {}
};

TEST(FileSystemRefusalTest, UnsupportedOperationsNameThemselvesAndTheFileSystem) {
    NamedOnlyFileSystem fs;
    PlainHandle handle(fs, "p");
    char buffer[1];
    struct Case {
        std::string word;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"Open File", [&] { fs.openFile("p", FileOpenFlags::READ, NO_LOCK, UNCOMPRESSED); }},
        {"Read", [&] { handle.read(buffer, 1, 0); }},
        {"Write (with location)", [&] { handle.write(buffer, 1, 0); }},
        {"Read (no location)", [&] { handle.read(buffer, 1); }},
        {"Write (no location)", [&] { handle.write(buffer, 1); }},
        {"GetFileSize", [&] { handle.getFileSize(); }},
        {"GetLastModifiedTime", [&] { fs.getLastModifiedTime(handle); }},
        {"GetFileType", [&] { handle.getType(); }},
        {"Truncate", [&] { handle.truncate(0); }},
        {"DirectoryExists", [&] { fs.directoryExists("p"); }},
        {"CreateDirectory", [&] { fs.createDirectory("p"); }},
        {"RemoveDirectory", [&] { fs.removeDirectory("p"); }},
        {"ListFiles", [&] { fs.listFiles("p", [](const std::string&, bool) {}); }},
        {"MoveFile", [&] { fs.moveFile("p", "q"); }},
        {"FileExists", [&] { fs.fileExists("p"); }},
        {"RemoveFile", [&] { fs.removeFile("p"); }},
        {"FileSync", [&] { handle.sync(); }},
        {"Glob", [&] { fs.glob("*"); }},
        {"Seek", [&] { handle.seek(0); }},
        {"Reset", [&] { handle.reset(); }},
        {"SeekPosition", [&] { handle.seekPosition(); }},
        {"CanSeek", [&] { handle.canSeek(); }},
        {"OnDiskFile", [&] { handle.onDiskFile(); }},
        {"GetFileSeparator", [&] { fs.getFileSeparator(); }},
        {"CreateUniqueDirectory", [&] { fs.createUniqueDirectory("p"); }},
    };
    for (const Case& c : cases) {
        RaisedError error = raisedError(c.operation);
        EXPECT_EQ(error.code, NOT_IMPLEMENTED) << c.word;
        EXPECT_EQ(error.message, c.word + " is not implemented in filesystem: NamedOnly");
    }

    LocalFileSystem local;
    ScratchDirectory scratch;
    writeFile(scratch / "f", "x");
    auto localHandle = local.openFile(scratch / "f", FileOpenFlags::READ, NO_LOCK, UNCOMPRESSED);
    RaisedError error = raisedError([&] { localHandle->reset(); });
    EXPECT_EQ(error.code, NOT_IMPLEMENTED);
    EXPECT_EQ(error.message, "Reset is not implemented in filesystem: LocalFileSystem");
}

} // namespace
