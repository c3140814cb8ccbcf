#include "functions/write_csv_data.hpp"

#include <cstring>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "functions/write_csv_messages.hpp"
#include "functions/write_output_files.hpp"

namespace orvane {

namespace {

constexpr const char* CSV_EXTENSION = ".csv";
constexpr const char* TMP_EXTENSION = ".tmp";
constexpr uint64 COPY_BLOCK_SIZE = 16384;

std::string withoutTmpExtension(const std::string& path) {
    return path.substr(0, path.size() - std::strlen(TMP_EXTENSION));
}

} // namespace

std::string WriteCSVData::getHeader() const {
    std::string text;
    for (uint64 i = 0; i < names.size(); i++) {
        if (i > 0) {
            text += dialect.delimiter;
        }
        text += names[i];
    }
    return text;
}

std::string WriteCSVData::getFileToWrite(const std::vector<std::optional<std::string>>& partitionValues) {
    std::lock_guard<std::mutex> guard(lock);
    const std::string tag = writerThreadTag();
    std::string key;
    std::string directory;
    if (single_file) {
        key = single_file_base;
    } else if (partition_columns.empty()) {
        key = tag;
        directory = file_path + fs.getFileSeparator();
    } else {
        directory = partitionDirectory(partitionValues);
        key = directory + tag;
    }
    auto cached = file_cache.find(key);
    if (cached != file_cache.end()) {
        return cached->second;
    }
    std::string path = createTemporaryFile(directory, tag);
    file_cache.emplace(key, path);
    return path;
}

std::string WriteCSVData::partitionDirectory(const std::vector<std::optional<std::string>>& partitionValues) {
    const std::string separator = fs.getFileSeparator();
    std::string directory = file_path + separator;
    for (uint64 i = 0; i < partition_columns.size(); i++) {
        directory += partitionDirectoryName(names[partition_columns[i]], partitionValues[i]) + separator;
        if (!fs.directoryExists(directory)) {
            fs.createDirectory(directory);
        }
    }
    return directory;
}

std::string WriteCSVData::createTemporaryFile(const std::string& directory, const std::string& tag) {
    std::string path;
    std::string target;
    for (;;) {
        const std::string uuid = StringUtils::getUUID();
        if (single_file) {
            path = single_file_base + "." + uuid + TMP_EXTENSION;
            target = single_file_base + CSV_EXTENSION;
        } else {
            path = directory + uuid + "_" + tag + TMP_EXTENSION;
            target = withoutTmpExtension(path) + CSV_EXTENSION;
        }
        // Exclusive creation: a file of that name, however unlikely, belongs to someone else.
        if (createFileExclusively(path, "write_csv")) {
            break;
        }
    }
    TemporaryFile file;
    file.target = target;
    file.lock = std::make_unique<std::mutex>();
    file.handle = fs.openFile(path, FileOpenFlags::WRITE | FileOpenFlags::CREATE, FileLockType::WRITE_LOCK,
                              FileCompressionType::UNCOMPRESSED);
    if (header) {
        const std::string line = getHeader() + "\n";
        fs.write(*file.handle, line.data(), static_cast<int64>(line.size()));
    }
    files.emplace(path, std::move(file));
    return path;
}

void WriteCSVData::writeDataToFile(const std::string& path, const char* bytes, uint64 count) {
    std::mutex* fileLock = nullptr;
    FileHandle* handle = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        TemporaryFile& file = files.at(path);
        fileLock = file.lock.get();
        handle = file.handle.get();
    }
    std::lock_guard<std::mutex> guard(*fileLock);
    fs.write(*handle, bytes, static_cast<int64>(count));
}

WriteCSVData::~WriteCSVData() { discardTemporaryFiles(); }

void WriteCSVData::commit() {
    try {
        if (overwrite && !single_file) {
            removePreviousOutput();
        }
        // Each file leaves the list once it is output, so a failure discards only the rest.
        for (auto entry = files.begin(); entry != files.end(); entry = files.erase(entry)) {
            auto& [path, file] = *entry;
            if (!overwrite && fs.fileExists(file.target)) {
                appendTo(path, file);
            } else {
                // A rename replaces an earlier single output file in one step.
                fs.moveFile(path, file.target);
            }
        }
    } catch (...) {
        discardTemporaryFiles();
        throw;
    }
}

void WriteCSVData::discardTemporaryFiles() noexcept {
    for (auto& [path, file] : files) {
        file.handle.reset();
        ::unlink(path.c_str());
    }
    files.clear();
    file_cache.clear();
}

void WriteCSVData::removePreviousOutput() {
    // Only names this writer gives, in the output directory and the partition directories.
    removeWriterFiles(fs, file_path, CSV_EXTENSION, true);
}

void WriteCSVData::appendTo(const std::string& temporaryPath, TemporaryFile& file) {
    auto target = fs.openFile(file.target, FileOpenFlags::WRITE | FileOpenFlags::APPEND, FileLockType::WRITE_LOCK,
                              FileCompressionType::UNCOMPRESSED);
    auto source =
        fs.openFile(temporaryPath, FileOpenFlags::READ, FileLockType::READ_LOCK, FileCompressionType::UNCOMPRESSED);
    // The target keeps its own header line.
    if (header) {
        fs.seek(*source, getHeader().size() + 1);
    }
    std::vector<char> block(COPY_BLOCK_SIZE);
    for (int64 read = fs.read(*source, block.data(), static_cast<int64>(block.size())); read > 0;
         read = fs.read(*source, block.data(), static_cast<int64>(block.size()))) {
        fs.write(*target, block.data(), read);
    }
    source->close();
    target->close();
    fs.removeFile(temporaryPath);
}

} // namespace orvane
