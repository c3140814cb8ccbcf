#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/block_handle.hpp"
#include "engine/storage/buffer_handle.hpp"
#include "engine/catalog/catalog.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/engine_parser_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine_test_support.hpp"
#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"
#include "raised_error.hpp"
#include "scratch_directory.hpp"

namespace orvane {
namespace {

constexpr uint64 NO_LIMIT = std::numeric_limits<uint64>::max();

// Runs a test inside a scratch working directory, so that "./orvane/" lands there.
class WorkingDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = FileSystem::getWorkingDirectory();
        FileSystem::setWorkingDirectory(scratch_.path());
    }
    void TearDown() override { FileSystem::setWorkingDirectory(previous_); }

    ScratchDirectory scratch_;
    std::string previous_;
};

TEST(ClientContextTest, StartsWithItsDefaults) {
    auto owned = std::make_unique<Schema>("mine");
    Schema* schema = owned.get();
    ClientContext context(std::move(owned));
    EXPECT_EQ(context.schema(), schema);
    EXPECT_TRUE(context.ownsSchema());
    EXPECT_EQ(context.options().threads, 1u);
    EXPECT_EQ(context.options().temporaryDirectory, "./orvane/");
    EXPECT_EQ(context.options().maximumMemory, -1);
    EXPECT_EQ(context.options().logFile, "");
    EXPECT_TRUE(context.options().inputFiles.empty());
    const EngineOptions& options = context.options();
    EXPECT_FALSE(options.printLog || options.printAll || options.printProfiling || options.distinct ||
                 options.printProgram);
    EXPECT_EQ(context.fileSystem().getName(), "LocalFileSystem");
    EXPECT_EQ(context.bufferManager().getMaxMemory(), NO_LIMIT);
    EXPECT_EQ(context.bufferManager().getUsedMemory(), 0u);
}

TEST(ClientContextTest, WithoutASchemaOfItsOwnItUsesTheCatalog) {
    Catalog::dropCatalog();
    ClientContext shared;
    EXPECT_FALSE(shared.ownsSchema());
    EXPECT_EQ(shared.schema(), Catalog::instance().getDefaultSchema());
    ClientContext nullSchema(nullptr);
    EXPECT_EQ(nullSchema.schema(), Catalog::instance().getDefaultSchema());
    Catalog::dropCatalog();
}

TEST_F(WorkingDirectoryTest, BlocksSpillUnderTheDefaultTemporaryDirectory) {
    {
        ClientContext context(std::make_unique<Schema>("default"));
        BufferManager& buffers = context.bufferManager();
        buffers.setLimit(1000000);
        std::shared_ptr<BlockHandle> first = buffers.registerMemory(600000, false);
        buffers.pin(first).reset();
        std::shared_ptr<BlockHandle> second = buffers.registerMemory(600000, false);
        EXPECT_FALSE(first->isLoaded());
        const std::string directory = buffers.temporaryBlockDirectory();
        EXPECT_EQ(directory.rfind("./orvane/", 0), 0u) << directory;
        EXPECT_TRUE(context.fileSystem().directoryExists(scratch_ / "orvane"));
        EXPECT_TRUE(context.fileSystem().fileExists(buffers.getTemporaryPath(first->blockId())));
    }
    // The buffer manager removed what it created.
    EXPECT_FALSE(LocalFileSystem().directoryExists(scratch_ / "orvane"));
}

TEST(ClientContextTest, InitAgainReplacesTheBufferManagerAndTheFileSystem) {
    auto context = engine_test::makeContext();
    context->bufferManager().setLimit(12345);
    context->options().maximumMemory = 1 << 20;
    context->init();
    EXPECT_EQ(context->bufferManager().getMaxMemory(), uint64(1) << 20);
    context->initFileSystem();
    EXPECT_EQ(context->bufferManager().getMaxMemory(), uint64(1) << 20);
}

TEST(ClientContextTest, TheBufferManagerStaysWhileTablesHoldItsBlocks) {
    auto context = engine_test::makeContext();
    PredicateTables& tables = engine_test::tablesOf(*context, "p", 1);
    engine_test::addFact(tables, {Term(uint8(1))});
    tables.getPartitionedPRLHashTable();
    BufferManager* before = &context->bufferManager();
    RaisedError error = raisedError([&] { context->init(); });
    EXPECT_EQ(error.code, GenericException::CODE);
    EXPECT_EQ(error.message, "Cannot replace the buffer manager while predicate tables hold its blocks");
    EXPECT_EQ(&context->bufferManager(), before);
}

TEST(ClientContextTest, PersistentBlocksAreRefused) {
    auto context = engine_test::makeContext();
    std::shared_ptr<BlockHandle> persistent = context->bufferManager().registerBlock(7);
    RaisedError error = raisedError([&] { context->bufferManager().pin(persistent); });
    EXPECT_EQ(error.code, NotImplementedException::CODE);
    EXPECT_EQ(error.message, "Cannot perform IO in in-memory database!");
}

TEST(ClientContextTest, TheParserStoresFactsInTheSchema) {
    auto context = engine_test::makeContext();
    context->options().printAll = true;
    EngineParserContext bridge(*context);
    ParserContext parserContext = bridge.parserContext();
    EXPECT_TRUE(parserContext.printAll);
    EXPECT_FALSE(parserContext.distinct);
    ParserInputDirector director(parserContext);
    ASSERT_EQ(director.parse(std::string("p(1, \"a\"). p(300, \"b\"). p(2..3, \"c\"). q(X) :- p(X, _).")), 0);
    ASSERT_FALSE(director.getBuilder()->isFoundASafetyError()) << director.getBuilder()->getSafetyErrorMessage();
    EXPECT_EQ(director.getBuilder()->getProgram().size(), 1u);

    std::optional<uint32> arity = context->schema()->findArityByName("p");
    ASSERT_EQ(arity, 2u);
    PredicateTables& p = engine_test::tablesOf(*context, "p", 2);
    EXPECT_FALSE(p.getPredicate()->isInternal());
    EXPECT_EQ(p.getCount(), 4u);
    p.initializeChunks();
    EXPECT_EQ(p.getTypes(), (std::vector<LogicalType>{LogicalTypeId::BIGINT, LogicalTypeId::STRING}));
    EXPECT_EQ(engine_test::storedRows(p), (std::vector<std::string>{"1,a", "300,b", "2,c", "3,c"}));
}

TEST(ClientContextTest, ExternalFunctionsAreLookedUpInTheRegister) {
    auto context = engine_test::makeContext();
    EngineParserContext bridge(*context);
    EXPECT_TRUE(bridge.hasFunction("&read_csv", {LogicalType(LogicalTypeId::STRING)}));
    EXPECT_FALSE(bridge.hasFunction("&no_such_function", {LogicalType(LogicalTypeId::STRING)}));
}

} // namespace
} // namespace orvane
