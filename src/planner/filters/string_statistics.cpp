#include "planner/filters/string_statistics.hpp"

#include <algorithm>
#include <cstring>

#include "core/error_handler.hpp"
#include "core/utf8_proc.hpp"
#include "planner/filters/statistics_messages.hpp"
#include "planner/filters/validity_statistics.hpp"

namespace orvane {

namespace {

StringStatistics::Prefix prefixOf(const char* data, uint64 length) {
    StringStatistics::Prefix prefix{};
    std::memcpy(prefix.data(), data, std::min<uint64>(length, StringStatistics::PREFIX_LENGTH));
    return prefix;
}

// Unsigned byte order over the first `length` bytes.
int comparePrefix(const char* constant, const StringStatistics::Prefix& prefix, uint64 length) {
    return std::memcmp(constant, prefix.data(), length);
}

// The prefix up to its first zero or non-ASCII byte.
std::string prefixText(const StringStatistics::Prefix& prefix) {
    std::string text;
    for (uint8 byte : prefix) {
        if (byte == 0 || byte >= 0x80) {
            break;
        }
        text += static_cast<char>(byte);
    }
    return text;
}

} // namespace

StringStatistics::StringStatistics(LogicalType type) : BaseStatistics(std::move(type)) {
    min.fill(0xFF);
    max.fill(0x00);
    validityStats = std::make_unique<ValidityStatistics>(false, true);
}

void StringStatistics::update(const OrvaString& value) {
    const uint64 length = value.getSize();
    Prefix prefix = prefixOf(value.getData(), length);
    if (prefix < min) {
        min = prefix;
    }
    if (prefix > max) {
        max = prefix;
    }
    maxStringLength = std::max<uint32>(maxStringLength, static_cast<uint32>(length));
    if (hasUnicode) {
        return;
    }
    switch (Utf8Proc::Analyze(value.getData(), length)) {
    case UnicodeType::INVALID: ErrorHandler::errorGeneric(planner_messages::INVALID_UNICODE_STATISTICS);
    case UnicodeType::UNICODE: hasUnicode = true; break;
    case UnicodeType::ASCII: break;
    }
}

void StringStatistics::merge(const BaseStatistics& other) {
    mergeValidity(other);
    const auto* strings = dynamic_cast<const StringStatistics*>(&other);
    if (strings == nullptr) {
        return;
    }
    min = std::min(min, strings->min);
    max = std::max(max, strings->max);
    hasUnicode = hasUnicode || strings->hasUnicode;
    maxStringLength = std::max(maxStringLength, strings->maxStringLength);
}

std::unique_ptr<BaseStatistics> StringStatistics::copy() const {
    auto result = std::make_unique<StringStatistics>(type);
    result->min = min;
    result->max = max;
    result->hasUnicode = hasUnicode;
    result->maxStringLength = maxStringLength;
    result->validityStats = copyValidity();
    return result;
}

std::string StringStatistics::toString() const {
    return "[Min: " + prefixText(min) + ", Max: " + prefixText(max) +
           ", Has Unicode: " + (hasUnicode ? "true" : "false") +
           ", Max String Length: " + std::to_string(maxStringLength) + "]" + validityText();
}

PruneResult StringStatistics::checkZonemap(Binop comparison, const std::string& constant) const {
    const uint64 length = std::min<uint64>(constant.size(), PREFIX_LENGTH);
    const bool below = comparePrefix(constant.data(), min, length) < 0;
    const bool above = comparePrefix(constant.data(), max, length) > 0;
    switch (comparison) {
    case Binop::EQUAL: return below || above ? PruneResult::NONE_PASS : PruneResult::SOME_MAY_PASS;
    case Binop::UNEQUAL: return below || above ? PruneResult::ALL_PASS : PruneResult::SOME_MAY_PASS;
    case Binop::LESS:
    case Binop::LESS_OR_EQUAL: return below ? PruneResult::NONE_PASS : PruneResult::SOME_MAY_PASS;
    case Binop::GREATER:
    case Binop::GREATER_OR_EQUAL: return above ? PruneResult::NONE_PASS : PruneResult::SOME_MAY_PASS;
    default: ErrorHandler::errorNotImplemented(planner_messages::STRING_ZONEMAP_COMPARISON);
    }
}

} // namespace orvane
