#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"
#include "core/types.hpp"
#include "planner/filters/base_statistics.hpp"
#include "planner/filters/prune_result.hpp"

namespace orvane {

// Eight-byte prefixes of the smallest and largest string, compared as unsigned bytes, with
// whether any string held non-ASCII text and the longest length.
class StringStatistics : public BaseStatistics {
public:
    static constexpr uint64 PREFIX_LENGTH = 8;
    using Prefix = std::array<uint8, PREFIX_LENGTH>;

    explicit StringStatistics(LogicalType type);

    // Raises a generic error for text that is not valid UTF-8.
    void update(const OrvaString& value);

    void merge(const BaseStatistics& other) override;
    std::unique_ptr<BaseStatistics> copy() const override;
    std::string toString() const override;

    PruneResult checkZonemap(Binop comparison, const std::string& constant) const;

    Prefix min;
    Prefix max;
    bool hasUnicode = false;
    uint32 maxStringLength = 0;
};

} // namespace orvane
