#include <gtest/gtest.h>

#include "core/selection_vector.hpp"
#include "core/validity_mask.hpp"

using namespace orvane;

TEST(ValidityMaskTest, EnsureWritableSizes) {
    ValidityMask mask;
    mask.ensureWritable(10);
    EXPECT_EQ(mask.wordCount(), 16u);
    EXPECT_TRUE(mask.checkAllValid(1024));
    ValidityMask large;
    large.ensureWritable(1025);
    EXPECT_EQ(large.wordCount(), 17u);
    uint64* words = large.getData();
    large.ensureWritable(500);
    EXPECT_EQ(large.getData(), words);
}

TEST(ValidityMaskTest, SharedBuffersStaySharedAndCopiesAreIndependent) {
    ValidityMask first;
    first.ensureWritable(64);
    ValidityMask shared = first;
    shared.setAllInvalid(64);
    EXPECT_FALSE(first.rowIsValid(3));

    ValidityMask copy = first.copy();
    copy.setValid(3);
    EXPECT_TRUE(copy.rowIsValid(3));
    EXPECT_FALSE(first.rowIsValid(3));
    EXPECT_TRUE(first.checkAllValid(0));
    EXPECT_TRUE(first.rowIsValid(5000)); // beyond the words reads as valid
}

TEST(ValidityMaskTest, SliceGatherCombine) {
    ValidityMask source;
    source.ensureWritable(64);
    for (uint64 row : {0, 5, 60, 62, 700}) {
        source.setInvalid(row);
    }
    ValidityMask window;
    window.slice(source, 60, 10);
    EXPECT_FALSE(window.rowIsValid(0));
    EXPECT_TRUE(window.rowIsValid(1));
    EXPECT_FALSE(window.rowIsValid(2));
    EXPECT_TRUE(window.rowIsValid(9));

    sel_t rows[] = {5, 1, 700};
    ValidityMask gathered;
    gathered.gatherFrom(source, SelectionVector(rows), 3);
    EXPECT_FALSE(gathered.rowIsValid(0));
    EXPECT_TRUE(gathered.rowIsValid(1));
    EXPECT_FALSE(gathered.rowIsValid(2));

    ValidityMask identity;
    identity.gatherFrom(source, SelectionVector(), 64);
    for (uint64 row = 0; row < 64; row++) {
        EXPECT_EQ(identity.rowIsValid(row), source.rowIsValid(row)) << row;
    }

    ValidityMask combined;
    combined.combine(ValidityMask(), 100);
    EXPECT_FALSE(combined.hasWords());
    combined.combine(source, 100);
    EXPECT_FALSE(combined.rowIsValid(62));
    EXPECT_TRUE(combined.rowIsValid(61));
}

TEST(SelectionVectorTest, SliceComposesAndPrints) {
    SelectionVector identity;
    SelectionVector picked(3);
    picked.setIndex(0, 7);
    picked.setIndex(1, 2);
    picked.setIndex(2, 9);
    auto composed = identity.slice(picked, 3);
    EXPECT_EQ(composed[0], 7u);
    EXPECT_EQ(composed[2], 9u);
    auto reversed = picked.slice(identity, 2);
    EXPECT_EQ(reversed[1], 2u);
    EXPECT_EQ(picked.toString(3), "7, 2, 9, ");
    EXPECT_EQ(identity.toString(3), "");
}
