#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "execution/pipeline/pipeline_messages.hpp"
#include "execution/pipeline/thread_context.hpp"
#include "pipeline_test_atoms.hpp"

using namespace orvane;

namespace {

struct Morsel {
    uint64 first;
    uint64 last;
};

struct BucketCase {
    std::vector<uint64> sizes;
    uint64 next;
    std::vector<Morsel> morsels; // in hand-out order; then no more
};

TEST(GetNextBucketTest, HandsOutMorselsOfAtMost4096Rows) {
    const std::vector<BucketCase> cases = {
        {{}, 0, {}},
        {{1024, 1024, 1024, 1024, 1024}, 0, {{0, 3}, {4, 4}}},
        {{3000, 1096}, 0, {{0, 1}}},
        {{3000, 1097}, 0, {{0, 0}, {1, 1}}},
        {{5000, 10}, 0, {{0, 0}, {1, 1}}},
        {{10, 1024, 4000, 96}, 2, {{2, 3}}},
        {{~uint64(0), ~uint64(0)}, 0, {{0, 0}, {1, 1}}},
        {{0, 0, 4096, 0}, 0, {{0, 3}}},
    };
    for (const BucketCase& c : cases) {
        SCOPED_TRACE("case starting at " + std::to_string(c.next) + " over " + std::to_string(c.sizes.size()));
        uint64 first = 77;
        uint64 last = 88;
        uint64 next = c.next;
        for (const Morsel& morsel : c.morsels) {
            ASSERT_TRUE(GlobalPhysicalAtomState::getNextBucket(first, last, next, c.sizes));
            EXPECT_EQ(first, morsel.first);
            EXPECT_EQ(last, morsel.last);
            EXPECT_EQ(next, morsel.last + 1);
        }
        uint64 before[] = {first, last, next};
        EXPECT_FALSE(GlobalPhysicalAtomState::getNextBucket(first, last, next, c.sizes));
        EXPECT_EQ(first, before[0]);
        EXPECT_EQ(last, before[1]);
        EXPECT_EQ(next, before[2]);
    }
}

// An atom overriding nothing, exposing its lists.
class BareAtom : public PhysicalAtom {
public:
    using PhysicalAtom::PhysicalAtom;

    const std::vector<uint64>& selected() const { return selectedColumns; }
    const std::vector<uint64>& projected() const { return projectedColumns; }
    const std::vector<LogicalType>& projectedTypesOf() const { return projectedTypes; }
};

TEST(PhysicalAtomTest, ConstructorTakesTheListsOver) {
    std::vector<LogicalType> types = {LogicalTypeId::BIGINT, LogicalTypeId::INTEGER, LogicalTypeId::STRING};
    std::vector<uint64> projected = {2, 0};
    std::vector<uint64> selected = {1};
    BareAtom atom(types, projected, selected);
    EXPECT_TRUE(projected.empty());
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(atom.getTypes(), types);
    EXPECT_EQ(atom.projected(), (std::vector<uint64>{2, 0}));
    EXPECT_EQ(atom.selected(), (std::vector<uint64>{1}));
    EXPECT_EQ(atom.projectedTypesOf(), (std::vector<LogicalType>{LogicalTypeId::STRING, LogicalTypeId::BIGINT}));

    BareAtom typesOnly(types);
    EXPECT_TRUE(typesOnly.projected().empty());
    EXPECT_TRUE(typesOnly.projectedTypesOf().empty());
    EXPECT_NE(atom.getId(), typesOnly.getId());
}

TEST(PhysicalAtomTest, BaseOperationsRefuseOrDoNothing) {
    BareAtom atom({LogicalTypeId::BIGINT});
    ThreadContext thread(nullptr);
    DataChunk input;
    DataChunk output;
    auto state = atom.getState();
    auto global = atom.getGlobalState();
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {GENERAL_ATOM_EXECUTE_ERROR, [&] { atom.execute(thread, input, output, *state); }},
        {GENERAL_ATOM_GET_DATA_ERROR, [&] { atom.getData(thread, output, *state, *global); }},
        {GENERAL_ATOM_SINK_ERROR, [&] { atom.sink(thread, input, *state, *global); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const NotImplementedException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    atom.finalize(thread, *global);
    atom.combine(thread, *state, *global);
    EXPECT_EQ(atom.getMaxThreads(), 2147483647U);
    EXPECT_FALSE(atom.isSource());
    EXPECT_FALSE(atom.isSink());
    EXPECT_EQ(atom.getName(), "");
    EXPECT_EQ(atom.toString(), "");
}

TEST(PhysicalAtomTest, SelectAndProjectReferenceColumnsWithoutCopying) {
    std::vector<LogicalType> types = {LogicalTypeId::BIGINT, LogicalTypeId::INTEGER, LogicalTypeId::BIGINT};
    DataChunk input;
    input.initialize(types);
    for (uint64 row = 0; row < 5; row++) {
        input.setValue(0, row, Value(int64(row)));
        input.setValue(1, row, Value(int32(10 + row)));
        input.setValue(2, row, Value(int64(100 + row)));
    }
    input.count = 5;

    std::vector<uint64> projected = {2, 0};
    std::vector<uint64> selected = {1, 2};
    BareAtom atom(types, projected, selected);

    DataChunk chosen = atom.selectColumns(input);
    ASSERT_EQ(chosen.columnCount(), 2U);
    EXPECT_EQ(chosen.count, 5U);
    EXPECT_EQ(chosen.columns[0].getData(), input.columns[1].getData());
    EXPECT_EQ(chosen.columns[1].getData(), input.columns[2].getData());

    DataChunk cut = atom.projectColumns(input);
    ASSERT_EQ(cut.columnCount(), 2U);
    EXPECT_EQ(cut.count, 5U);
    EXPECT_EQ(cut.columns[0].getData(), input.columns[2].getData());
    EXPECT_EQ(cut.columns[1].getData(), input.columns[0].getData());
    EXPECT_EQ(cut.getValue(0, 4), Value(int64(104)));

    BareAtom noProjection(types);
    DataChunk empty = noProjection.projectColumns(input);
    EXPECT_EQ(empty.columnCount(), 0U);
    EXPECT_EQ(empty.count, 5U);
}

} // namespace
