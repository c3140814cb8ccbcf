#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/orva_string.hpp"
#include "execution/functions/function_data.hpp"

namespace orvane {

// A compiled LIKE pattern, the bind data of "&like". '%' stands for any run of bytes (a run
// of '%' acts as one) and '_' for exactly one UTF-8 character; every other byte matches
// itself, case-sensitively. Read-only after construction, so any number of tasks match at once.
class StringLikeData : public FunctionData {
public:
    // The escape character is kept for callers that give one; matching does not use it.
    StringLikeData(const std::string& pattern, char escapeChar);

    bool match(const OrvaString& text) const;
    bool match(std::string_view text) const;

    // The literal pieces between '%' signs, in order, none empty; '_' inside them is the
    // one-character wildcard.
    std::vector<std::string> segments;
    bool startsWithWildcard = false;
    bool endsWithWildcard = false;
    char escapeChar = 0;
    // The rule column holding the tested string.
    uint64 inputColumn = 0;

private:
    // Where the segment ends when it matches at start, or npos.
    static uint64 matchAt(std::string_view text, uint64 start, const std::string& segment);
    // The end of the leftmost match at or after from, or npos.
    static uint64 findLeftmost(std::string_view text, uint64 from, const std::string& segment);
    // Whether the segment matches ending exactly at the end of text, starting at or after from.
    static bool matchesSuffix(std::string_view text, uint64 from, const std::string& segment);
};

} // namespace orvane
