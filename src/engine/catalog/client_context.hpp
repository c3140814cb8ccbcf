#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/allocator.hpp"
#include "core/numeric_types.hpp"
#include "engine/storage/block_manager.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "engine/storage/file_system.hpp"
#include "engine/catalog/engine_options.hpp"
#include "engine/catalog/schema.hpp"
#include "execution/functions/function_register.hpp"

namespace orvane {

// The engine context: the options of one engine and the services its layers reach through
// it: the current schema (catalog), the function register (planner, parser), the file system
// (table functions) and the buffer manager (row tables, operators). Built and initialised on
// the calling thread before evaluation; worker threads only read it afterwards.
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

    EngineOptions& options() { return options_; }
    const EngineOptions& options() const { return options_; }
    // The current schema: every predicate lookup of the engine goes here.
    Schema* schema() const { return schema_; }
    // Whether the schema is this context's own rather than the catalog's default.
    bool ownsSchema() const { return ownedSchema_ != nullptr; }
    FunctionRegister& functions() { return functionRegister_; }
    FileSystem& fileSystem() { return *fileSystem_; }
    BufferManager& bufferManager() { return *bufferManager_; }

private:
    EngineOptions options_;
    std::unique_ptr<Schema> ownedSchema_;
    Schema* schema_ = nullptr;
    FunctionRegister functionRegister_;
    std::unique_ptr<FileSystem> fileSystem_;
    Allocator allocator_;
    std::unique_ptr<BlockManager> blockManager_;
    std::unique_ptr<BufferManager> bufferManager_;
};

} // namespace orvane
