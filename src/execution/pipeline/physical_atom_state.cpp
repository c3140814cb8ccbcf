#include "execution/pipeline/physical_atom_state.hpp"

namespace orvane {

bool GlobalPhysicalAtomState::getNextBucket(uint64& first, uint64& last, uint64& next,
                                            const std::vector<uint64>& sizes) {
    if (next >= sizes.size()) {
        return false;
    }
    first = next;
    last = next;
    uint64 sum = sizes[next];
    for (uint64 i = next + 1; i < sizes.size(); i++) {
        // Written so that huge unit sizes cannot wrap the sum.
        if (sum > MORSEL_ROWS || sizes[i] > MORSEL_ROWS - sum) {
            break;
        }
        last = i;
        sum += sizes[i];
    }
    next = last + 1;
    return true;
}

} // namespace orvane
