#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "engine/storage/file_handle.hpp"
#include "engine/storage/file_system.hpp"
#include "execution/functions/function_data.hpp"
#include "functions/write_csv_text.hpp"

namespace orvane {

// The shared state of one "&write_csv" call site. Rows reach temporary ".tmp" files while the
// rule runs; commit turns them into the output. lock guards the file maps and every file or
// directory creation; each temporary file has its own mutex for appends, and lock is always
// released before a file's mutex is taken.
class WriteCSVData : public FunctionData {
public:
    explicit WriteCSVData(FileSystem& fs) : fs(fs) {}
    // Removes the temporary files no commit turned into output (a failed run or commit).
    ~WriteCSVData() override;
    WriteCSVData(const WriteCSVData&) = delete;
    WriteCSVData& operator=(const WriteCSVData&) = delete;

    // names joined by the delimiter: no quoting, no line end.
    std::string getHeader() const;
    // The temporary file of the calling thread for the partition values (none without
    // partition columns; NULL values absent), created on first request.
    std::string getFileToWrite(const std::vector<std::optional<std::string>>& partitionValues);
    void writeDataToFile(const std::string& path, const char* bytes, uint64 count);
    // Deletes what earlier runs of this writer left (overwrite) and gives every temporary file
    // its final name, or appends it to the file already there (append). On a failure no
    // temporary file is left behind.
    void commit();

    std::string file_path;
    CsvDialect dialect;
    bool header = true;
    std::vector<std::string> names;
    std::vector<uint64> partition_columns;
    bool overwrite = true;
    bool single_file = false;
    std::string single_file_base;
    FileSystem& fs;

private:
    struct TemporaryFile {
        std::string target;
        std::unique_ptr<std::mutex> lock;
        std::unique_ptr<FileHandle> handle;
    };

    // Creates the temporary file, exclusively so that no existing file is truncated, under a
    // fresh name in directory (single-file mode: next to the output).
    std::string createTemporaryFile(const std::string& directory, const std::string& tag);
    std::string partitionDirectory(const std::vector<std::optional<std::string>>& partitionValues);
    void removePreviousOutput();
    void appendTo(const std::string& temporaryPath, TemporaryFile& file);
    // Closes and deletes every temporary file still listed; never raises.
    void discardTemporaryFiles() noexcept;

    std::mutex lock;
    std::map<std::string, std::string> file_cache;
    std::map<std::string, TemporaryFile> files;
};

} // namespace orvane
