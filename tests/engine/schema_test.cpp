#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/catalog/catalog.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "engine_test_support.hpp"
#include "raised_error.hpp"

namespace orvane {
namespace {

std::vector<std::string> labels(Schema& schema) {
    std::vector<std::string> result;
    for (Predicate* predicate : schema.getPredicates()) {
        result.push_back(predicate->getLabel());
    }
    std::sort(result.begin(), result.end());
    return result;
}

TEST(SchemaTest, ANewSchemaHoldsTheOneRowSource) {
    Schema schema("s");
    EXPECT_EQ(schema.getName(), "s");
    EXPECT_EQ(labels(schema), (std::vector<std::string>{"#FASO::1"}));
    Predicate* source = schema.getFASOPredicate();
    EXPECT_STREQ(source->getName(), "#FASO");
    EXPECT_TRUE(source->isInternal());
    PredicateTables& tables = *schema.getPredicateTable(source);
    EXPECT_EQ(tables.getCount(), 1u);
    tables.initializeChunks();
    EXPECT_EQ(engine_test::storedRows(tables), (std::vector<std::string>{"0"}));
    EXPECT_EQ(tables.getTypes()[0], LogicalType(LogicalTypeId::INTEGER));
}

TEST(SchemaTest, PredicatesAreFoundByNameAndArity) {
    Schema schema("s");
    Predicate* p = schema.createPredicate(nullptr, "p", 2);
    std::string sameName = "p";
    EXPECT_EQ(schema.createPredicate(nullptr, sameName.c_str(), 2), p);
    Predicate* other = schema.createPredicate(nullptr, "p", 3);
    EXPECT_NE(other, p);
    EXPECT_EQ(schema.getPredicateTable(p)->getPredicate(), p);
    EXPECT_EQ(schema.findArityByName("q"), std::nullopt);
    std::optional<uint32> arity = schema.findArityByName("p");
    ASSERT_TRUE(arity.has_value());
    EXPECT_TRUE(*arity == 2 || *arity == 3);

    Predicate stranger("p", 4);
    RaisedError error = raisedError([&] { schema.getPredicateTable(&stranger); });
    EXPECT_EQ(error.code, GenericException::CODE);
    EXPECT_EQ(error.message, "The schema holds no predicate 'p' of arity 4");

    schema.deletePredicate("p", 3);
    schema.deletePredicate("absent", 1);
    EXPECT_EQ(labels(schema), (std::vector<std::string>{"#FASO::1", "p::2"}));
}

TEST(SchemaTest, DroppingInternalPredicatesKeepsTheSourceAndTheOutput) {
    Schema schema("s");
    schema.createPredicate(nullptr, "#AGG_0", 2);
    schema.createPredicate(nullptr, "helper", 1);
    schema.createPredicate(nullptr, "result", 1)->setInternal(false);
    schema.deleteInternalPredicates();
    EXPECT_EQ(labels(schema), (std::vector<std::string>{"#FASO::1", "result::1"}));
}

TEST(SchemaTest, ClearGivesAFreshSchema) {
    Schema schema("s");
    schema.createPredicate(nullptr, "p", 1)->setInternal(false);
    schema.getPredicateTable(schema.getFASOPredicate())->initializeChunks();
    schema.clear();
    EXPECT_EQ(labels(schema), (std::vector<std::string>{"#FASO::1"}));
    EXPECT_EQ(schema.getPredicateTable(schema.getFASOPredicate())->getCount(), 1u);
}

TEST(SchemaTest, TheCatalogIsCreatedOnFirstUseAndDroppedWhole) {
    Catalog::dropCatalog();
    Catalog::dropCatalog();
    EXPECT_EQ(Catalog::instance_, nullptr);
    Schema* first = Catalog::instance().getDefaultSchema();
    EXPECT_EQ(first->getName(), "default");
    first->createPredicate(nullptr, "p", 1);
    EXPECT_EQ(Catalog::instance().getDefaultSchema(), first);

    Catalog::dropCatalog();
    EXPECT_EQ(labels(*Catalog::instance().getDefaultSchema()), (std::vector<std::string>{"#FASO::1"}));
    Catalog::dropCatalog();
}

} // namespace
} // namespace orvane
