#include "parser/predicate.hpp"

#include <cstring>

#include "core/hash.hpp"

namespace orvane {

namespace {

constexpr const char* AGG_NAME_SEPARATOR = "_";
constexpr const char* AGG_NAME_DISTINCT = "DISTINCT";
constexpr const char* AGG_NAME_GROUPS = "GROUPS";
constexpr const char* AGG_NAME_PAYLOADS = "PAYLOADS";

uint64 hashNameAndArity(const char* name, uint32 arity) {
    return Hash(name, std::strlen(name)) ^ Hash(static_cast<uint64>(arity));
}

// Parts between separators; consecutive separators give empty parts, a final one none.
std::vector<std::string> splitAggregateName(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find(AGG_NAME_SEPARATOR, start);
        if (end == std::string::npos) {
            end = name.size();
        }
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void appendPositions(std::string& name, const char* keyword, const std::vector<uint64>& positions) {
    if (positions.empty()) {
        return;
    }
    name += AGG_NAME_SEPARATOR;
    name += keyword;
    for (uint64 position : positions) {
        name += AGG_NAME_SEPARATOR + std::to_string(position);
    }
}

} // namespace

Predicate::AggregatePredicateInfo::AggregatePredicateInfo(uint64 id, std::vector<uint64>& groups,
                                                          std::vector<uint64>& payloads,
                                                          std::vector<std::string>& functions, bool distinct)
    : id(id), groups(std::move(groups)), payloads(std::move(payloads)), functions(std::move(functions)),
      distinct(distinct) {}

Predicate::Predicate(const char* name, uint32 arity) : arity_(arity) {
    size_t length = std::strlen(name);
    name_ = std::make_unique<char[]>(length + 1);
    std::memcpy(name_.get(), name, length + 1);
}

std::string Predicate::getLabel() const {
    return std::string(name_.get()) + "::" + std::to_string(arity_);
}

std::string Predicate::toString() const {
    return name_.get();
}

uint64 Predicate::hash() const {
    return hashNameAndArity(name_.get(), arity_);
}

std::string Predicate::buildAggregateInternalPredicate(const AggregatePredicateInfo& info) {
    std::string name = INTERNAL_PREDICATE_AGG_PREFIX + std::to_string(info.id);
    if (info.distinct) {
        name += AGG_NAME_SEPARATOR;
        name += AGG_NAME_DISTINCT;
    }
    for (const auto& function : info.functions) {
        name += AGG_NAME_SEPARATOR + function;
    }
    appendPositions(name, AGG_NAME_GROUPS, info.groups);
    appendPositions(name, AGG_NAME_PAYLOADS, info.payloads);
    return name;
}

Predicate::AggregatePredicateInfo Predicate::parseAggregateInternalPredicate(const std::string& name) {
    enum class Mode { FUNCTIONS, GROUPS, PAYLOADS };
    AggregatePredicateInfo info;
    std::vector<std::string> parts = splitAggregateName(name);
    // The first part is the prefix with the id, which is not read back.
    size_t next = 1;
    if (parts.size() > 1 && parts[1] == AGG_NAME_DISTINCT) {
        info.distinct = true;
        next = 2;
    }
    Mode mode = Mode::FUNCTIONS;
    for (size_t i = next; i < parts.size(); i++) {
        const std::string& part = parts[i];
        if (part == AGG_NAME_PAYLOADS) {
            mode = Mode::PAYLOADS;
        } else if (part == AGG_NAME_GROUPS) {
            mode = Mode::GROUPS;
        } else if (mode == Mode::FUNCTIONS) {
            info.functions.push_back(part);
        } else {
            // Positions are written as 32-bit decimals; a negative one widens with its sign.
            auto position = static_cast<uint64>(static_cast<int64>(std::stoi(part)));
            (mode == Mode::GROUPS ? info.groups : info.payloads).push_back(position);
        }
    }
    return info;
}

bool operator==(const Predicate& left, const Predicate& right) {
    return left.name_.get() == right.name_.get() && left.arity_ == right.arity_;
}

bool PredicateMapEntry::operator==(const PredicateMapEntry& other) const {
    return arity == other.arity && std::strcmp(name, other.name) == 0;
}

uint64 PredicateMapEntry::PEHash::operator()(const PredicateMapEntry& entry) const {
    return hashNameAndArity(entry.name, entry.arity);
}

} // namespace orvane
