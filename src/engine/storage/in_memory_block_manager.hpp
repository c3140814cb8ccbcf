#pragma once

#include "engine/storage/block_manager.hpp"

namespace orvane {

// The engine keeps no persistent storage: every block lives in memory or in a temporary
// file, and any persistent input or output is refused.
class InMemoryBlockManager : public BlockManager {
public:
    void read(Block& block) override;
    void write(FileBuffer& buffer, int64 blockId) override;
};

} // namespace orvane
