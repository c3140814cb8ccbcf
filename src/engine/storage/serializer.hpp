#pragma once

#include "core/numeric_types.hpp"

namespace orvane {

// An abstract byte sink: writers hand it their output and it decides where the bytes go.
class Serializer {
public:
    virtual ~Serializer() = default;
    virtual void writeData(const_data_ptr_t buffer, uint64 count) = 0;
};

} // namespace orvane
