#include "engine/catalog/client_context.hpp"

#include "core/error_handler.hpp"
#include "engine/catalog/catalog.hpp"
#include "engine/catalog/engine_messages.hpp"
#include "engine/storage/in_memory_block_manager.hpp"
#include "engine/storage/local_file_system.hpp"

namespace orvane {

ClientContext::ClientContext() : blockManager_(std::make_unique<InMemoryBlockManager>()) {
    schema_ = Catalog::instance().getDefaultSchema();
    init();
}

ClientContext::ClientContext(std::unique_ptr<Schema> ownSchema)
    : ownedSchema_(std::move(ownSchema)), blockManager_(std::make_unique<InMemoryBlockManager>()) {
    schema_ = ownedSchema_ != nullptr ? ownedSchema_.get() : Catalog::instance().getDefaultSchema();
    init();
}

ClientContext::~ClientContext() {
    // The tables of the owned schema hold blocks of the buffer manager, and the buffer manager
    // holds the file system, the allocator and the block manager: release them in that order.
    ownedSchema_.reset();
    bufferManager_.reset();
}

void ClientContext::init() { initFileSystem(); }

void ClientContext::initFileSystem() {
    if (bufferManager_ != nullptr && schema_->holdsBufferBlocks(this)) {
        ErrorHandler::errorGeneric(engine_messages::BUFFER_MANAGER_IN_USE);
    }
    bufferManager_.reset();
    fileSystem_ = std::make_unique<LocalFileSystem>();
    bufferManager_ = std::make_unique<BufferManager>(*fileSystem_, allocator_, *blockManager_,
                                                     options_.temporaryDirectory,
                                                     static_cast<uint64>(options_.maximumMemory));
}

} // namespace orvane
