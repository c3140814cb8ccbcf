#include "engine/storage/in_memory_block_manager.hpp"

#include "core/error_handler.hpp"
#include "engine/storage/storage_messages.hpp"

namespace orvane {

void InMemoryBlockManager::read(Block&) { ErrorHandler::errorNotImplemented(storage_messages::IN_MEMORY_IO); }

void InMemoryBlockManager::write(FileBuffer&, int64) { ErrorHandler::errorNotImplemented(storage_messages::IN_MEMORY_IO); }

} // namespace orvane
