#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_map>

#include "core/hash.hpp"
#include "parser/predicate.hpp"

using namespace orvane;

namespace {

using Info = Predicate::AggregatePredicateInfo;

Info info(uint64 id, std::vector<uint64> groups, std::vector<uint64> payloads, std::vector<std::string> functions,
          bool distinct) {
    return Info(id, groups, payloads, functions, distinct);
}

} // namespace

TEST(PredicateTest, FlagsLabelsAndText) {
    Predicate edge("edge", 2);
    EXPECT_STREQ(edge.getName(), "edge");
    EXPECT_TRUE(edge.isInternal());
    EXPECT_TRUE(edge.isSolved());
    EXPECT_FALSE(edge.isEdb());
    EXPECT_FALSE(edge.isDistinct());
    edge.setDistinct();
    EXPECT_TRUE(edge.isDistinct());
    EXPECT_EQ(edge.getLabel(), "edge::2");
    EXPECT_EQ(edge.toString(), "edge");
    std::string label = edge.getLabel();
    label[0] = 'X';
    EXPECT_EQ(edge.getLabel(), "edge::2");
    EXPECT_EQ(Predicate("", 3).getLabel(), "::3");
    EXPECT_EQ(Predicate("p", 0).getLabel(), "p::0");
}

TEST(PredicateTest, IdentityAndMapKeys) {
    Predicate first("edge", 2);
    Predicate second("edge", 2);
    EXPECT_EQ(first, first);
    EXPECT_NE(first, second); // same text, separate name arrays
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_EQ(first.hash(), Hash(std::string("edge")) ^ (uint64{2} * HASH_MULTIPLIER));
    EXPECT_NE(first.hash(), Predicate("edge", 3).hash());

    std::string lookup = "edge";
    PredicateMapEntry stored{first.getName(), 2};
    PredicateMapEntry key{lookup.c_str(), 2};
    EXPECT_EQ(stored, key);
    EXPECT_FALSE(stored == (PredicateMapEntry{lookup.c_str(), 3}));
    EXPECT_EQ(PredicateMapEntry::PEHash()(key), first.hash());

    std::unordered_map<PredicateMapEntry, Predicate*, PredicateMapEntry::PEHash> map;
    map.emplace(stored, &first);
    EXPECT_EQ(map.at(key), &first);
    EXPECT_EQ(map.count(PredicateMapEntry{"edge", 1}), 0u);
}

TEST(PredicateTest, AggregatePredicateNamesRoundTrip) {
    struct Case {
        Info info;
        const char* name;
    };
    Case cases[] = {
        {info(2, {0, 1}, {2, 3}, {"#sum", "#count"}, true), "#AGG2_DISTINCT_#sum_#count_GROUPS_0_1_PAYLOADS_2_3"},
        {info(7, {}, {}, {}, false), "#AGG7"},
        {info(4, {1}, {0}, {"#max"}, false), "#AGG4_#max_GROUPS_1_PAYLOADS_0"},
        {info(0, {}, {5}, {"#avg"}, false), "#AGG0_#avg_PAYLOADS_5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Predicate::buildAggregateInternalPredicate(c.info), c.name);
        Info parsed = Predicate::parseAggregateInternalPredicate(c.name);
        EXPECT_EQ(parsed.id, 0u) << c.name;
        EXPECT_EQ(parsed.groups, c.info.groups) << c.name;
        EXPECT_EQ(parsed.payloads, c.info.payloads) << c.name;
        EXPECT_EQ(parsed.functions, c.info.functions) << c.name;
        EXPECT_EQ(parsed.distinct, c.info.distinct) << c.name;
    }
}

TEST(PredicateTest, AggregatePredicateNameParsing) {
    Info swapped = Predicate::parseAggregateInternalPredicate("#AGG4_#min_PAYLOADS_2_GROUPS_0");
    EXPECT_EQ(swapped.payloads, std::vector<uint64>{2});
    EXPECT_EQ(swapped.groups, std::vector<uint64>{0});
    EXPECT_EQ(swapped.functions, std::vector<std::string>{"#min"});

    Info negative = Predicate::parseAggregateInternalPredicate("#AGG1_GROUPS_-1");
    EXPECT_EQ(negative.groups, std::vector<uint64>{~uint64{0}});

    // Consecutive separators give an empty function name; a final one gives none.
    Info empty = Predicate::parseAggregateInternalPredicate("#AGG1__#sum_");
    EXPECT_EQ(empty.functions, (std::vector<std::string>{"", "#sum"}));

    EXPECT_THROW(Predicate::parseAggregateInternalPredicate("#AGG1_GROUPS_x"), std::invalid_argument);
    EXPECT_THROW(Predicate::parseAggregateInternalPredicate("#AGG1_PAYLOADS_99999999999"), std::out_of_range);

    std::vector<uint64> groups{3};
    std::vector<uint64> payloads{4};
    std::vector<std::string> functions{"#sum"};
    Info moved(1, groups, payloads, functions, false);
    EXPECT_TRUE(groups.empty() && payloads.empty() && functions.empty());
}
