#include "engine/catalog/client_context.hpp"

#include "core/error_handler.hpp"
#include "engine/catalog/catalog.hpp"
#include "engine/catalog/engine_messages.hpp"
#include "engine/storage/in_memory_block_manager.hpp"
#include "engine/storage/local_file_system.hpp"

namespace orvane {

ClientContext::ClientContext() : blockManager(std::make_unique<InMemoryBlockManager>()) {
    schema = Catalog::instance().getDefaultSchema();
    init();
}

ClientContext::ClientContext(std::unique_ptr<Schema> ownSchema)
    : ownedSchema(std::move(ownSchema)), blockManager(std::make_unique<InMemoryBlockManager>()) {
    schema = ownedSchema != nullptr ? ownedSchema.get() : Catalog::instance().getDefaultSchema();
    init();
}

ClientContext::~ClientContext() {
    // The tables of the owned schema hold blocks of the buffer manager, and the buffer manager
    // holds the file system, the allocator and the block manager: release them in that order.
    ownedSchema.reset();
    bufferManager.reset();
}

void ClientContext::init() { initFileSystem(); }

void ClientContext::initFileSystem() {
    if (bufferManager != nullptr && schema->holdsBufferBlocks(this)) {
        ErrorHandler::errorGeneric(engine_messages::BUFFER_MANAGER_IN_USE);
    }
    bufferManager.reset();
    fileSystem = std::make_unique<LocalFileSystem>();
    bufferManager = std::make_unique<BufferManager>(*fileSystem, allocator, *blockManager, temporaryDirectory,
                                                    static_cast<uint64>(maximumMemory));
}

} // namespace orvane
