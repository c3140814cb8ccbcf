#include <gtest/gtest.h>

#include <algorithm>

#include "core/vector.hpp"
#include "execution/hash_tables/top_n_heap.hpp"
#include "table_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

const LogicalType INTEGER_TYPE(LogicalTypeId::INTEGER);

// Rows (number INTEGER, text STRING, id BIGINT).
std::vector<LogicalType> rowTypes() { return {INTEGER_TYPE, stringType(), bigintType()}; }

struct TestRow {
    std::optional<int32> number;
    std::optional<std::string> text;
    int64 id;
};

void fillRows(DataChunk& chunk, const std::vector<TestRow>& rows, uint64 offset, uint64 count) {
    chunk.reset();
    for (uint64 i = 0; i < count; i++) {
        const TestRow& row = rows[offset + i];
        chunk.columns[0].setValue(i, row.number ? Value(*row.number) : Value::null());
        chunk.columns[1].setValue(i, row.text ? Value(*row.text) : Value::null());
        chunk.columns[2].setValue(i, Value(row.id));
    }
    chunk.count = count;
}

// Every kept row in order, read 1024 rows at a time at most.
std::vector<TestRow> readAll(TopNHeap& heap) {
    std::vector<TestRow> rows;
    for (uint64 first = 0;;) {
        DataChunk output;
        output.initializeEmpty(rowTypes());
        heap.getData(output, first);
        if (output.count == 0) {
            break;
        }
        EXPECT_LE(output.count, STANDARD_VECTOR_SIZE);
        for (uint64 i = 0; i < output.count; i++) {
            TestRow row;
            const Value number = output.getValue(0, i);
            const Value text = output.getValue(1, i);
            if (!number.isNull()) {
                row.number = number.getValueUnsafe<int32>();
            }
            if (!text.isNull()) {
                row.text = text.getValueUnsafe<std::string>();
            }
            row.id = output.getValue(2, i).getValueUnsafe<int64>();
            rows.push_back(row);
        }
        first += output.count;
    }
    return rows;
}

std::vector<int32> numbers(const std::vector<TestRow>& rows) {
    std::vector<int32> result;
    for (const TestRow& row : rows) {
        result.push_back(*row.number);
    }
    return result;
}

TEST(TopNHeapTest, KeepsTheFirstRowsOfEitherOrder) {
    const std::vector<int32> values = {5, 1, 4, 1, 9, 2};
    std::vector<TestRow> rows;
    for (uint64 i = 0; i < values.size(); i++) {
        rows.push_back({values[i], "t", int64(i)});
    }
    struct Case {
        uint8 kind;
        std::vector<int32> kept;
    };
    for (const Case& c : {Case{ColModifier::ASCENDING, {1, 1, 2}}, Case{ColModifier::DESCENDING, {9, 5, 4}}}) {
        TopNHeap heap(rowTypes(), {ColModifier(c.kind, 0)}, 3);
        DataChunk chunk;
        chunk.initialize(rowTypes());
        for (uint64 i = 0; i < rows.size(); i++) {
            fillRows(chunk, rows, i, 1);
            heap.sink(chunk);
        }
        heap.finalize();
        EXPECT_EQ(numbers(readAll(heap)), c.kept);
        DataChunk output;
        output.initializeEmpty(rowTypes());
        heap.getData(output, 3);
        EXPECT_EQ(output.count, 0u);
    }
}

TEST(TopNHeapTest, EqualKeysKeepTheEarlierRow) {
    TopNHeap heap(rowTypes(), {ColModifier(ColModifier::ASCENDING, 0)}, 2);
    DataChunk chunk;
    chunk.initialize(rowTypes());
    fillRows(chunk, {{1, "a", 0}, {3, "b", 1}, {3, "c", 2}}, 0, 3);
    heap.sink(chunk);
    heap.finalize();
    const std::vector<TestRow> kept = readAll(heap);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].id, 1);
}

TEST(TopNHeapTest, WithoutOrderTheFirstRowsStayAndALimitOfZeroKeepsNothing) {
    std::vector<TestRow> rows;
    for (int64 i = 0; i < 10; i++) {
        rows.push_back({int32(i), std::nullopt, i});
    }
    DataChunk chunk;
    chunk.initialize(rowTypes());
    fillRows(chunk, rows, 0, rows.size());
    TopNHeap unordered(rowTypes(), {}, 4);
    unordered.sink(chunk);
    unordered.finalize();
    std::vector<int64> ids;
    for (const TestRow& row : readAll(unordered)) {
        ids.push_back(row.id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int64>{0, 1, 2, 3}));

    TopNHeap none(rowTypes(), {ColModifier(ColModifier::ASCENDING, 0)}, 0);
    none.sink(chunk);
    TopNHeap other(rowTypes(), {ColModifier(ColModifier::ASCENDING, 0)}, 3);
    other.sink(chunk);
    none.combine(other);
    none.finalize();
    EXPECT_EQ(none.size(), 0u);
    EXPECT_TRUE(readAll(none).empty());
}

TEST(TopNHeapTest, OrderCodesFollowTheSortOrder) {
    struct Case {
        LogicalType type;
        uint8 kind;
        Value value;
        uint64 code;
    };
    const uint64 half = uint64(1) << 63;
    const std::vector<Case> cases = {
        {INTEGER_TYPE, ColModifier::ASCENDING, Value(int32(-1)), half - 1},
        {INTEGER_TYPE, ColModifier::ASCENDING, Value(int32(0)), half},
        {INTEGER_TYPE, ColModifier::DESCENDING, Value(int32(-1)), half},
        {LogicalType(LogicalTypeId::UBIGINT), ColModifier::ASCENDING, Value(half), half},
        {LogicalType(LogicalTypeId::UBIGINT), ColModifier::DESCENDING, Value(uint64(1)), ~uint64(1)},
        {stringType(), ColModifier::ASCENDING, Value("x"), 0},
    };
    for (const Case& c : cases) {
        TopNHeap heap({c.type}, {ColModifier(c.kind, 0)}, 1);
        Vector vector(c.type);
        vector.setValue(0, c.value);
        EXPECT_EQ(heap.orderCodeAt(vector, 0), c.code) << c.value.toString();
    }
}

// Private heaps over random chunks merged into a shared one, against a sorted model: NULLs
// last ascending and first descending; strings straddle the inline limit, so kept keys live
// in heap storage across many later chunks and merges.
TEST(TopNHeapTest, MergedHeapsMatchASortedModel) {
    const uint64 seed = 2718;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    struct Case {
        uint8 numberKind;
        uint8 textKind;
        uint64 limit;
    };
    for (const Case& c : {Case{ColModifier::ASCENDING, ColModifier::DESCENDING, 1500},
                          Case{ColModifier::DESCENDING, ColModifier::ASCENDING, 37},
                          Case{ColModifier::ASCENDING, ColModifier::ASCENDING, 1}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        std::vector<TestRow> rows;
        for (int64 i = 0; i < 30000; i++) {
            std::optional<int32> number;
            if (random() % 10 != 0) {
                number = int32(random() % 200) - 100;
            }
            std::optional<std::string> text;
            if (random() % 10 != 0) {
                const uint64 value = random() % 50;
                text = keyText(value, value / 10);
            }
            rows.push_back({number, text, i});
        }
        const std::vector<ColModifier> order = {ColModifier(c.numberKind, 0), ColModifier(c.textKind, 1)};
        TopNHeap shared(rowTypes(), order, c.limit);
        for (uint64 worker = 0; worker < 3; worker++) {
            TopNHeap local(rowTypes(), order, c.limit);
            DataChunk chunk;
            chunk.initialize(rowTypes());
            for (uint64 offset = worker * 10000; offset < (worker + 1) * 10000;) {
                const uint64 count = std::min<uint64>(1 + random() % STANDARD_VECTOR_SIZE, (worker + 1) * 10000 - offset);
                fillRows(chunk, rows, offset, count);
                local.sink(chunk);
                offset += count;
            }
            local.finalize();
            shared.combine(local);
        }
        shared.finalize();

        // The model orders by each column in its direction; a NULL sorts after every value
        // ascending and before every value descending.
        auto columnLess = [](const auto& left, const auto& right, uint8 kind) {
            if (left.has_value() != right.has_value()) {
                return kind == ColModifier::ASCENDING ? left.has_value() : !left.has_value();
            }
            if (!left || *left == *right) {
                return false;
            }
            return kind == ColModifier::ASCENDING ? *left < *right : *right < *left;
        };
        auto rowLess = [&](const TestRow& left, const TestRow& right) {
            if (columnLess(left.number, right.number, c.numberKind)) {
                return true;
            }
            if (columnLess(right.number, left.number, c.numberKind)) {
                return false;
            }
            return columnLess(left.text, right.text, c.textKind);
        };
        std::vector<TestRow> model = rows;
        std::stable_sort(model.begin(), model.end(), rowLess);
        model.resize(c.limit);
        const std::vector<TestRow> kept = readAll(shared);
        ASSERT_EQ(kept.size(), c.limit);
        for (uint64 i = 0; i < c.limit; i++) {
            EXPECT_EQ(kept[i].number, model[i].number) << "row " << i;
            EXPECT_EQ(kept[i].text, model[i].text) << "row " << i;
            const TestRow& original = rows[kept[i].id];
            EXPECT_EQ(original.number, kept[i].number) << "row " << i << " lost its own values";
            EXPECT_EQ(original.text, kept[i].text) << "row " << i << " lost its own values";
        }
    }
}

} // namespace
