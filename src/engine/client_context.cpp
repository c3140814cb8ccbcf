#include "engine/client_context.hpp"

#include "core/error_handler.hpp"
#include "engine/catalog.hpp"
#include "engine/engine_messages.hpp"
#include "engine/in_memory_block_manager.hpp"
#include "engine/local_file_system.hpp"
#include "execution/aggregate_registration.hpp"
#include "functions/gen_id.hpp"
#include "functions/like_func.hpp"
#include "functions/read_csv_function.hpp"
#include "functions/read_parquet_function.hpp"
#include "functions/write_parquet_func.hpp"
#include "functions/write_csv_func.hpp"

namespace orvane {

ClientContext::ClientContext() : blockManager(std::make_unique<InMemoryBlockManager>()) {
    schema = Catalog::instance().getDefaultSchema();
    init();
}

ClientContext::ClientContext(std::unique_ptr<Schema> ownSchema)
    : ownedSchema(std::move(ownSchema)), blockManager(std::make_unique<InMemoryBlockManager>()) {
    schema = ownedSchema != nullptr ? ownedSchema.get() : Catalog::instance().getDefaultSchema();
    init();
}

ClientContext::~ClientContext() {
    // The tables of the owned schema hold blocks of the buffer manager, and the buffer manager
    // holds the file system, the allocator and the block manager: release them in that order.
    ownedSchema.reset();
    bufferManager.reset();
}

void ClientContext::init() {
    initFileSystem();
    registerFunctions();
}

void ClientContext::registerFunctions() {
    // The aggregate generators ("#sum", "#min", "#max", "#avg", "#count") and the table
    // functions register here, each through FunctionRegister::registerFunctionGen, which keeps
    // a name registered first.
    registerAggregateFunctions(functionRegister);
    ReadCsvFunc::registerFunction(functionRegister);
    WriteCsvFunc::registerFunction(functionRegister);
    ReadParquetFunc::registerFunction(functionRegister);
    WriteParquetFunc::registerFunction(functionRegister);
    GenIdFunc::registerFunction(functionRegister);
    StringLikeFunc::registerFunction(functionRegister);
}

void ClientContext::initFileSystem() {
    if (bufferManager != nullptr && schema->holdsBufferBlocks(this)) {
        ErrorHandler::errorGeneric(engine_messages::BUFFER_MANAGER_IN_USE);
    }
    bufferManager.reset();
    fileSystem = std::make_unique<LocalFileSystem>();
    bufferManager = std::make_unique<BufferManager>(*fileSystem, allocator, *blockManager, temporaryDirectory,
                                                    static_cast<uint64>(maximumMemory));
}

} // namespace orvane
