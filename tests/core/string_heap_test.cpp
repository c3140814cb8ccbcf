#include <gtest/gtest.h>

#include "core/string_heap.hpp"

using namespace orvane;

TEST(StringHeapTest, InlineBoundaryAndRoundTrip) {
    StringHeap heap;
    for (uint32 length : {0u, 1u, 11u, 12u, 13u, 8191u, 10000u}) {
        std::string text(length, 'a');
        if (length > 0) {
            text[length / 2] = '\0'; // embedded zero bytes survive
        }
        OrvaString stored = heap.addBlob(text.data(), text.size());
        EXPECT_EQ(stored.isInlined(), length < 12) << length;
        EXPECT_EQ(stored.getString(), text) << length;
        EXPECT_EQ(stored.getData()[length], '\0') << length;
    }
}

TEST(StringHeapTest, HeapStringsStayPutAsChunksFill) {
    StringHeap heap;
    std::vector<std::pair<OrvaString, std::string>> kept;
    for (int i = 0; i < 3000; i++) {
        std::string text = "string number " + std::to_string(i);
        kept.emplace_back(heap.addBlob(text.data(), text.size()), text);
    }
    for (auto& [stored, text] : kept) {
        EXPECT_EQ(stored.getString(), text);
    }
}

TEST(OrvaStringTest, EqualityIgnoresPrefixArea) {
    std::string text = "a long enough string";
    OrvaString first(text);
    OrvaString second(text.data(), static_cast<uint32>(text.size()));
    second.inlined[3] = 'z';
    EXPECT_EQ(first, second);
    EXPECT_EQ(OrvaString("short"), OrvaString(std::string("short")));
}
