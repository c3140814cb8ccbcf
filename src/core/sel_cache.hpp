#pragma once

#include <memory>
#include <unordered_map>

#include "core/numeric_types.hpp"

namespace orvane {

class VectorDataMngr;

// Lives for one call that slices all columns of a chunk by one selection: dictionaries that
// shared an index array before the call share the merged one after it.
struct SelCache {
    // Key: a dictionary's index array (null for an identity selection); value: the merged
    // DictionaryDataMngr made from it.
    std::unordered_map<const sel_t*, std::shared_ptr<VectorDataMngr>> cache;
};

} // namespace orvane
