#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/catalog/predicate_tables.hpp"
#include "engine/catalog/schema.hpp"
#include "engine/facade/orvane_db.hpp"
#include "parquet_test_support.hpp"
#include "scratch_directory.hpp"

namespace orvane {

using namespace parquet_test;

namespace {

uint64 rowCount(OrvaneDB& db, const char* name, uint32 arity) {
    Predicate* predicate = db.getSchema()->createPredicate(&db.context(), name, arity);
    PredicateTables& table = *db.getSchema()->getPredicateTable(predicate);
    table.initializeChunks();
    return table.getCount();
}

} // namespace

// Many tasks scan the row groups of the files at once, those of the first file through the one
// shared reader (run under ThreadSanitizer in CI), and every row arrives once.
TEST(ReadParquetProgram, ParallelTasksReadEveryRowGroupOnce) {
    ScratchDirectory dir;
    auto context = makeContext();
    std::vector<Rows> groups;
    int32 next = 0;
    for (int g = 0; g < 12; g++) {
        Rows rows;
        for (int i = 0; i < 3000 + g * 100; i++) {
            rows.push_back({Value(next), Value("row " + std::to_string(next) + " of a parallel read")});
            next++;
        }
        groups.push_back(std::move(rows));
    }
    const std::vector<LogicalType> types = {LogicalType(LogicalTypeId::INTEGER), LogicalType(LogicalTypeId::STRING)};
    writeFile(*context, dir / "first.parquet", types,
              std::vector<Rows>(groups.begin(), groups.begin() + 8), format::CompressionCodec::ZSTD);
    writeFile(*context, dir / "second.parquet", types, std::vector<Rows>(groups.begin() + 8, groups.end()),
              format::CompressionCodec::SNAPPY);
    OrvaneDB db(std::make_unique<Schema>("parquet"));
    db.context().options().threads = 8;
    db.runFromInputString("r(C0, C1) :- &read_parquet(\"" + dir.path() + "\";; C0, C1).\n" +
                          "f(C0) :- &read_parquet(\"" + dir.path() + "\";; C0, C1), C0 >= 20000.");
    EXPECT_EQ(rowCount(db, "r", 2), static_cast<uint64>(next));
    EXPECT_EQ(rowCount(db, "f", 1), static_cast<uint64>(next - 20000));
}

} // namespace orvane
