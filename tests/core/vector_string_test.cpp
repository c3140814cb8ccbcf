#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/exception.hpp"
#include "core/string_vector.hpp"
#include "core/vector.hpp"

namespace orvane {
namespace {

const StringDataMngr* storageOf(const Vector& vector) {
    return static_cast<const StringDataMngr*>(vector.getAuxiliary().get());
}

TEST(StringVectorTest, InlineUpToElevenBytesHeapFromTwelve) {
    struct Case {
        std::string text;
        bool inlined;
    };
    const Case cases[] = {
        {"", true},
        {"abc", true},
        {std::string("a\0c", 3), true},
        {"elevenbytes", true},
        {"twelve bytes", false},
        {std::string(5000, 'x'), false},
    };
    for (const auto& c : cases) {
        Vector vector(LogicalTypeId::STRING, 1);
        OrvaString stored = StringVector::addString(vector, c.text);
        EXPECT_EQ(stored.isInlined(), c.inlined) << c.text.size();
        EXPECT_EQ(stored.getString(), c.text);
        // Only a long string creates string storage.
        EXPECT_EQ(vector.getAuxiliary() != nullptr, !c.inlined) << c.text.size();
    }
}

TEST(StringVectorTest, LengthBoundsBytesWithoutTerminator) {
    const char bytes[] = {'h', 'e', 'l', 'l', 'o', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!'};
    Vector vector(LogicalTypeId::STRING, 1);
    EXPECT_EQ(StringVector::addString(vector, bytes, 5).getString(), "hello");
    EXPECT_EQ(StringVector::addString(vector, bytes, 13).getString(), std::string(bytes, 13));
    const std::string longText(bytes, 12);
    OrvaString source(longText);
    EXPECT_EQ(StringVector::addString(vector, source).getString(), longText);
}

TEST(StringVectorTest, EmptyStringIsWrittenByTheCaller) {
    Vector vector(LogicalTypeId::STRING, 1);
    for (uint64 length : {uint64(4), uint64(11), uint64(12), uint64(20)}) {
        OrvaString text = StringVector::emptyString(vector, length);
        std::string expected(length, 'q');
        std::memcpy(text.getDataWriteable(), expected.data(), length);
        EXPECT_EQ(text.getSize(), length);
        EXPECT_EQ(text.getString(), expected);
    }
}

TEST(StringVectorTest, HeapReferenceOfDictionaryKeepsChildStorage) {
    Vector strings(LogicalTypeId::STRING, 2);
    strings.setValue(0, Value("a string longer than twelve"));
    SelectionVector sel(2);
    sel.setIndex(0, 0);
    sel.setIndex(1, 0);
    Vector dictionary(strings, sel, 2);

    Vector target(LogicalTypeId::STRING, 1);
    StringVector::addHeapReference(target, dictionary);
    ASSERT_NE(storageOf(target), nullptr);
    ASSERT_EQ(storageOf(target)->getReferences().size(), 2u);
    EXPECT_EQ(storageOf(target)->getReferences()[0], strings.getAuxiliary());
    EXPECT_EQ(storageOf(target)->getReferences()[1], dictionary.getAuxiliary());

    Vector bare(LogicalTypeId::STRING, 1);
    StringVector::addHeapReference(target, bare);
    EXPECT_EQ(storageOf(target)->getReferences().size(), 2u);
}

TEST(StringVectorTest, HeapReferenceToSharedStorageAddsNoCycle) {
    Vector strings(LogicalTypeId::STRING, 1);
    strings.setValue(0, Value("a string longer than twelve"));
    std::weak_ptr<VectorDataMngr> storage = strings.getAuxiliary();
    {
        Vector alias(strings);
        StringVector::addHeapReference(alias, strings);
        StringVector::addHeapReference(strings, strings);
        EXPECT_TRUE(storageOf(strings)->getReferences().empty());
    }
    strings.initialize();
    EXPECT_TRUE(storage.expired());
}

TEST(StringVectorTest, StringsCopiedWithPointersOutliveTheirSource) {
    Vector target(LogicalTypeId::STRING, 2);
    {
        Vector source(LogicalTypeId::STRING, 2);
        source.setValue(0, Value("first string of the source"));
        source.setValue(1, Value("second string of the source"));
        StringVector::addHeapReference(target, source);
        std::memcpy(target.getData(), source.getData(), 2 * sizeof(OrvaString));
    }
    EXPECT_EQ(target.getValue(0).toString(), "first string of the source");
    EXPECT_EQ(target.getValue(1).toString(), "second string of the source");

    Vector reader(LogicalTypeId::STRING, 1);
    {
        auto page = VectorDataMngr::createPlain(32);
        std::memcpy(page->getData(), "bytes of a page owned elsewhere", 32);
        StringVector::addBuffer(reader, page);
        OrvaString text;
        text.length = 31;
        text.pointer = reinterpret_cast<char*>(page->getData());
        reinterpret_cast<OrvaString*>(reader.getData())[0] = text;
    }
    EXPECT_EQ(reader.getValue(0).toString(), "bytes of a page owned elsewhere");
}

TEST(StringVectorTest, DictionaryIsNotAStringTarget) {
    Vector strings(LogicalTypeId::STRING, 1);
    SelectionVector sel(1);
    sel.setIndex(0, 0);
    Vector dictionary(strings, sel, 1);
    EXPECT_THROW(StringVector::addString(dictionary, std::string(20, 'z')), GenericException);
}

} // namespace
} // namespace orvane
