#pragma once

#include <string>

#include "core/value.hpp"

namespace orvane {

class FileSystem;

// What the file-writing table functions share: names of temporary and final files, their safe
// creation, the removal of an earlier run's output, and the reading of their options.

// Stable for all calls on one thread and different between threads.
std::string writerThreadTag();

// Whether name is a final file name this kind of writer gives in directory mode:
// UUID "_" thread tag extension.
bool isWriterFileName(const std::string& name, const std::string& extension);

// Creates an empty file at path only when none exists (so nobody's file is truncated); false
// when one does. Other failures raise, naming the function and the path.
bool createFileExclusively(const std::string& path, const std::string& functionName);

// Removes the files of the writer's own naming in directory; with intoPartitions also in the
// "name=value" directories below it. A user's own files and anything behind a link stay.
void removeWriterFiles(FileSystem& fs, const std::string& directory, const std::string& extension,
                       bool intoPartitions);

// Option values: a text, or a flag (a whole number, non-zero true, or the word true/false).
std::string readTextOption(const std::string& functionName, const std::string& option, const Value& value);
bool readFlagOption(const std::string& functionName, const std::string& option, const Value& value);

} // namespace orvane
