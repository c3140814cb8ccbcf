#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

class Block;
class FileBuffer;

// The store of persistent blocks, the ones whose ids lie below the temporary-id range.
class BlockManager {
public:
    virtual ~BlockManager() = default;
    // Fills the block with the contents of the persistent block whose id it carries.
    virtual void read(Block& block) = 0;
    // Stores the buffer as the persistent block with the given id.
    virtual void write(FileBuffer& buffer, int64 blockId) = 0;
};

} // namespace orvane
