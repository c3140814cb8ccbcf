#include "engine/storage/buffer_eviction_node.hpp"

#include "engine/storage/block_handle.hpp"

namespace orvane {

std::shared_ptr<BlockHandle> BufferEvictionNode::lockCurrent() const {
    std::shared_ptr<BlockHandle> block = block_.lock();
    if (block == nullptr || !stillCurrent(*block)) {
        return nullptr;
    }
    return block;
}

bool BufferEvictionNode::stillCurrent(const BlockHandle& block) const {
    return block.evictionTimestamp_ == timestamp_ && block.canUnload();
}

} // namespace orvane
