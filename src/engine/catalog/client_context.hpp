#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/allocator.hpp"
#include "core/numeric_types.hpp"
#include "engine/storage/block_manager.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "engine/storage/file_system.hpp"
#include "engine/catalog/schema.hpp"
#include "execution/functions/function_register.hpp"

namespace orvane {

// The engine context: the options of one engine and the services every layer reaches through
// it. Built and initialised on the calling thread before evaluation; worker threads only read
// it afterwards. The option fields are written directly by option parsing.
class ClientContext {
public:
    // Works on the default schema of the process-wide catalog, which it does not own.
    ClientContext();
    // Owns the schema and works on it; without one it falls back to the catalog's default schema.
    explicit ClientContext(std::unique_ptr<Schema> schema);
    ClientContext(const ClientContext&) = delete;
    ClientContext& operator=(const ClientContext&) = delete;
    ~ClientContext();

    // Replaces the file system and the buffer manager. The functions a program can call are
    // registered by the layer that owns them (the facade registers the built-in ones).
    void init();
    // A new local file system. The buffer manager keeps a reference to the file system, so it
    // is replaced too; that is refused while predicate tables of the schema hold its blocks.
    void initFileSystem();

    std::string logFile;
    std::vector<std::string> inputFiles;
    bool printLog = false;
    std::unique_ptr<Schema> ownedSchema;
    // The current schema: every predicate lookup of the engine goes here.
    Schema* schema = nullptr;
    uint64 threads = 1;
    bool printAll = false;
    bool printProfiling = false;
    bool distinct = false;
    FunctionRegister functionRegister;
    std::unique_ptr<FileSystem> fileSystem;
    Allocator allocator;
    std::unique_ptr<BufferManager> bufferManager;
    std::string temporaryDirectory = "./orvane/";
    // Handed to the buffer manager as an unsigned limit: -1 means no limit.
    int64 maximumMemory = -1;
    std::unique_ptr<BlockManager> blockManager;
    bool printProgram = false;
};

} // namespace orvane
