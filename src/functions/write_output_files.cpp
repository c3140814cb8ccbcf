#include "functions/write_output_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>
#include <vector>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "engine/storage/file_system.hpp"
#include "functions/write_csv_messages.hpp"

namespace orvane {

std::string writerThreadTag() { return std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id())); }

bool isWriterFileName(const std::string& name, const std::string& extension) {
    static const std::regex WRITER_NAME("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}_[0-9]+");
    return name.size() > extension.size() && name.ends_with(extension) &&
           std::regex_match(name.substr(0, name.size() - extension.size()), WRITER_NAME);
}

bool createFileExclusively(const std::string& path, const std::string& functionName) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    if (errno != EEXIST) {
        ErrorHandler::errorGeneric(write_csv_messages::cannotCreateFile(functionName, path, std::strerror(errno)));
    }
    return false;
}

void removeWriterFiles(FileSystem& fs, const std::string& directory, const std::string& extension,
                       bool intoPartitions) {
    std::vector<std::string> removals;
    std::vector<std::string> subdirectories;
    fs.listFiles(directory, [&](const std::string& name, bool isDirectory) {
        const std::string path = directory + fs.getFileSeparator() + name;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path))) {
            return;
        }
        if (isDirectory && intoPartitions && name.find('=') != std::string::npos) {
            subdirectories.push_back(path);
        } else if (!isDirectory && isWriterFileName(name, extension)) {
            removals.push_back(path);
        }
    });
    for (const std::string& path : removals) {
        fs.removeFile(path);
    }
    for (const std::string& path : subdirectories) {
        removeWriterFiles(fs, path, extension, intoPartitions);
    }
}

std::string readTextOption(const std::string& functionName, const std::string& option, const Value& value) {
    if (value.isNull() || value.getPhysicalType() != PhysicalType::STRING) {
        ErrorHandler::errorParsing(write_csv_messages::optionNeedsText(functionName, option));
    }
    return value.toString();
}

bool readFlagOption(const std::string& functionName, const std::string& option, const Value& value) {
    if (!value.isNull() && isIntegerStorage(value.getPhysicalType())) {
        return value.toString() != "0";
    }
    if (!value.isNull() && value.getPhysicalType() == PhysicalType::STRING) {
        const std::string word = StringUtils::lower(value.toString());
        if (word == "true" || word == "false") {
            return word == "true";
        }
    }
    ErrorHandler::errorParsing(write_csv_messages::optionNeedsFlag(functionName, option));
}

} // namespace orvane
