#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "core/types.hpp"
#include "core/vector_storage_switch.hpp"

namespace orvane {
namespace {

// Every storage code, known or not: each visit must reach exactly the types of its list, with
// the C++ type whose size the storage type has, and refuse every other code.
TEST(StorageVisitorTest, EachListVisitsExactlyItsStorageTypesWithTheirElementSize) {
    for (uint16 code = 0; code <= 1000; code++) {
        const auto type = static_cast<PhysicalType>(code);
        const bool known = isNumericStorage(type) || type == PhysicalType::STRING;
        uint64 elementSize = 0;
        const bool visited = visitValueStorage(type, [&](auto element) { elementSize = sizeof(element); });
        ASSERT_EQ(visited, known) << code;
        if (known) {
            EXPECT_EQ(elementSize, getPhysicalTypeSize(type)) << code;
        }
        EXPECT_EQ(visitNumericStorage(type, [](auto) {}), isNumericStorage(type)) << code;
        EXPECT_EQ(visitIntegerStorage(type, [](auto) {}), isIntegerStorage(type)) << code;
        bool signedElement = false;
        const bool floating = visitFloatingStorage(type, [&](auto element) {
            signedElement = std::is_signed_v<decltype(element)>;
        });
        EXPECT_EQ(floating, type == PhysicalType::FLOAT || type == PhysicalType::DOUBLE) << code;
        const bool decimal = visitDecimalStorage(type, [&](auto element) {
            signedElement = std::is_signed_v<decltype(element)>;
            EXPECT_GE(sizeof(element), 2u);
        });
        EXPECT_EQ(decimal, type == PhysicalType::SMALLINT || type == PhysicalType::INTEGER ||
                               type == PhysicalType::BIGINT)
            << code;
        EXPECT_TRUE(signedElement || (!floating && !decimal)) << code;
    }
}

TEST(StorageVisitorTest, NumericTypeIdsAreTheTypesThatOwnTheirStorage) {
    struct Case {
        LogicalTypeId id;
        bool numeric;
        bool storedNumber;
    };
    const Case cases[] = {
        {LogicalTypeId::BOOLEAN, false, false},  {LogicalTypeId::TINYINT, true, true},
        {LogicalTypeId::SMALLINT, true, true},   {LogicalTypeId::INTEGER, true, true},
        {LogicalTypeId::BIGINT, true, true},     {LogicalTypeId::UTINYINT, true, true},
        {LogicalTypeId::USMALLINT, true, true},  {LogicalTypeId::UINTEGER, true, true},
        {LogicalTypeId::UBIGINT, true, true},    {LogicalTypeId::HASH, false, true},
        {LogicalTypeId::ADDRESS, false, true},   {LogicalTypeId::FLOAT, true, true},
        {LogicalTypeId::DOUBLE, true, true},     {LogicalTypeId::DECIMAL, false, false},
        {LogicalTypeId::STRING, false, false},   {LogicalTypeId::STRUCT, false, false},
        {LogicalTypeId::DATE, false, false},     {LogicalTypeId::TIMESTAMP, false, false},
        {LogicalTypeId::UNKNOWN, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNumericTypeId(c.id), c.numeric) << logicalTypeToString(c.id);
        EXPECT_EQ(isStoredNumberTypeId(c.id), c.storedNumber) << logicalTypeToString(c.id);
    }
}

} // namespace
} // namespace orvane
