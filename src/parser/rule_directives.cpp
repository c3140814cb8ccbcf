#include "parser/rule_directives.hpp"

#include <stdexcept>
#include <unordered_map>

#include "core/error_handler.hpp"
#include "core/string_utils.hpp"
#include "core/col_modifier.hpp"
#include "parser/parser_messages.hpp"
#include "parser/rule.hpp"

namespace orvane {

namespace msg = parser_messages;

void RuleDirectives::onDirective(const char* name, const char* value, BuildError& error) {
    const std::string written(name);
    if (written == "#") {
        error.record(msg::EMPTY_DIRECTIVE);
        return;
    }
    const std::string lowered = StringUtils::lower(written);
    if (lowered == "#order_by") {
        parseOrderByDirective(value);
    } else if (lowered == "#limit") {
        parseLimitDirective(value, error);
    } else {
        error.record(msg::UNSUPPORTED_DIRECTIVE_PREFIX + written);
    }
}

void RuleDirectives::parseLimitDirective(const std::string& value, BuildError& error) {
    int limit = 0;
    size_t consumed = 0;
    try {
        limit = std::stoi(value, &consumed);
    } catch (const std::invalid_argument&) {
        error.record(msg::limitNotANumber(value));
        return;
    } catch (const std::out_of_range&) {
        error.record(msg::limitNotANumber(value));
        return;
    }
    if (consumed != value.size() || limit < 0) {
        error.record(msg::limitNotPositive(value));
        return;
    }
    if (limit > msg::MAX_LIMIT) {
        error.record(msg::limitTooLarge());
        return;
    }
    pendingLimit_ = limit;
}

void RuleDirectives::parseOrderByDirective(const std::string& value) {
    // Nothing is kept unless every entry parses.
    std::vector<uint8> kinds;
    std::vector<std::string> columns;
    for (const std::string& piece : StringUtils::split(StringUtils::trim(value), ',')) {
        const std::string entry = StringUtils::trim(piece);
        if (entry.empty()) {
            continue;
        }
        const size_t blank = entry.find(' ');
        const std::string column = blank == std::string::npos ? entry : entry.substr(0, blank);
        const std::string modifier = blank == std::string::npos ? "asc" : entry.substr(blank + 1);
        kinds.push_back(parseOrderModifier(modifier));
        columns.push_back(column);
    }
    pendingOrderKinds_.insert(pendingOrderKinds_.end(), kinds.begin(), kinds.end());
    pendingOrderColumns_.insert(pendingOrderColumns_.end(), columns.begin(), columns.end());
}

uint8 RuleDirectives::parseOrderModifier(const std::string& modifier) {
    const std::string lowered = StringUtils::lower(modifier);
    if (StringUtils::startsWith(lowered, "asc")) {
        return ColModifier::ASCENDING;
    }
    if (StringUtils::startsWith(lowered, "desc")) {
        return ColModifier::DESCENDING;
    }
    ErrorHandler::errorNotImplemented(msg::BAD_ORDER_MODIFIER);
}

void RuleDirectives::setRuleDirective(Rule& rule, BuildError& error) {
    if (pendingLimit_ != NO_LIMIT) {
        rule.setLimit(static_cast<uint64>(pendingLimit_));
        pendingLimit_ = NO_LIMIT;
    }
    if (!pendingOrderColumns_.empty()) {
        if (rule.getHead().empty() || rule.getHead()[0].getType() != AtomType::CLASSICAL) {
            error.record(msg::ORDER_NEEDS_CLASSICAL_HEAD);
            return;
        }
        // A variable written several times is ordered by its last position.
        std::unordered_map<std::string, uint64> positions;
        const std::vector<Term>& headTerms = rule.getHead()[0].getTerms();
        for (uint64 i = 0; i < headTerms.size(); i++) {
            if (headTerms[i].getType() == TermType::VARIABLE) {
                positions[headTerms[i].getValue().getValueUnsafe<std::string>()] = i;
            }
        }
        std::vector<ColModifier> modifiers;
        for (size_t i = 0; i < pendingOrderColumns_.size(); i++) {
            auto found = positions.find(pendingOrderColumns_[i]);
            if (found == positions.end()) {
                error.record(msg::orderVariableNotInHead(pendingOrderColumns_[i]));
                return;
            }
            modifiers.emplace_back(pendingOrderKinds_[i], found->second);
        }
        rule.setModifiers(std::move(modifiers));
        pendingOrderColumns_.clear();
        pendingOrderKinds_.clear();
    }
    if (!rule.getModifiers().empty() && !rule.hasLimit()) {
        error.record(msg::ORDER_WITHOUT_LIMIT);
    }
}

int64 RuleDirectives::takeLimit() {
    const int64 limit = pendingLimit_ == NO_LIMIT ? 0 : pendingLimit_;
    pendingLimit_ = NO_LIMIT;
    return limit;
}

} // namespace orvane
