#pragma once

#include <memory>

#include "core/numeric_types.hpp"

namespace orvane {

class BlockHandle;

// An entry of the eviction queue: a block as it was when it was last unpinned. The node is
// current while the block exists and has not entered the queue again since.
class BufferEvictionNode {
public:
    BufferEvictionNode(std::weak_ptr<BlockHandle> block, int64 timestamp)
        : block_(std::move(block)), timestamp_(timestamp) {}

    // The block when the node is current and the block can be unloaded, else null. Taken
    // without the block's lock: whoever unloads must test again under it (stillCurrent).
    std::shared_ptr<BlockHandle> lockCurrent() const;
    bool stillCurrent(const BlockHandle& block) const;

private:
    std::weak_ptr<BlockHandle> block_;
    int64 timestamp_;
};

} // namespace orvane
