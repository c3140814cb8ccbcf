// Randomized checks of the columnar core against a plain model: every column is also kept
// as a list of optional values, and every operation's result is compared with what the
// model says. Each case runs from its own seed, printed with any failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/chunk_collection.hpp"
#include "core/data_chunk.hpp"
#include "core/hash.hpp"
#include "core/vector.hpp"
#include "core/vector_hash.hpp"
#include "core/vector_operations.hpp"
#include "core/vector_storage_switch.hpp"

using namespace orvane;

namespace {

using Cell = std::optional<Value>;
using Model = std::vector<Cell>;

constexpr uint64 BASE_SEED = 20261217;
constexpr uint64 CASES_PER_COMBINATION = 12;

const PhysicalType STORAGE_TYPES[] = {
    PhysicalType::TINYINT,  PhysicalType::SMALLINT, PhysicalType::INTEGER, PhysicalType::BIGINT,
    PhysicalType::UTINYINT, PhysicalType::USMALLINT, PhysicalType::UINTEGER, PhysicalType::UBIGINT,
    PhysicalType::FLOAT,    PhysicalType::DOUBLE,   PhysicalType::STRING,
};

enum class Kind { FLAT, CONSTANT, DICTIONARY, SEQUENCE, CIRCULAR_SEQUENCE };
const Kind KINDS[] = {Kind::FLAT, Kind::CONSTANT, Kind::DICTIONARY, Kind::SEQUENCE, Kind::CIRCULAR_SEQUENCE};

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::FLAT: return "FLAT";
    case Kind::CONSTANT: return "CONSTANT";
    case Kind::DICTIONARY: return "DICTIONARY";
    case Kind::SEQUENCE: return "SEQUENCE";
    case Kind::CIRCULAR_SEQUENCE: return "CIRCULAR_SEQUENCE";
    }
    return "?";
}

bool allowsKind(PhysicalType type, Kind kind) {
    return type != PhysicalType::STRING || (kind != Kind::SEQUENCE && kind != Kind::CIRCULAR_SEQUENCE);
}

LogicalType canonical(PhysicalType type) { return LogicalType(type, physicalTypeToLogicalType(type)); }

Value orNull(const Cell& cell) { return cell ? *cell : Value::null(); }

class Random {
public:
    explicit Random(uint64 seed) : engine_(seed) {}

    uint64 below(uint64 n) { return n == 0 ? 0 : engine_() % n; }
    uint64 between(uint64 low, uint64 high) { return low + below(high - low + 1); }
    bool chance(uint64 percent) { return below(100) < percent; }
    int64 small(int64 magnitude) { return static_cast<int64>(below(2 * magnitude + 1)) - magnitude; }

    Value value(PhysicalType type) {
        if (type == PhysicalType::STRING) {
            // Lengths cluster around the 11/12-byte boundary between inline and heap strings.
            static const uint64 LENGTHS[] = {0, 1, 7, 10, 11, 12, 13, 24, 40};
            std::string text(LENGTHS[below(std::size(LENGTHS))], 'x');
            for (char& c : text) {
                uint64 pick = below(40);
                c = pick == 0 ? '\0' : pick == 1 ? static_cast<char>(0x80 + below(128)) : static_cast<char>('a' + below(26));
            }
            return Value(text);
        }
        Value result;
        visitNumericStorage(type, [&](auto zero) {
            using T = decltype(zero);
            if constexpr (std::is_floating_point_v<T>) {
                switch (below(5)) {
                case 0: result = Value(chance(50) ? T(-0.0) : T(0.0)); break;
                case 1: result = Value(static_cast<T>(small(1000))); break;
                case 2: result = Value(chance(50) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest()); break;
                default: result = Value(static_cast<T>(std::uniform_real_distribution<double>(-1e9, 1e9)(engine_)));
                }
            } else {
                switch (below(4)) {
                case 0: result = Value(chance(50) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max()); break;
                case 1: result = Value(static_cast<T>(small(10))); break;
                default: result = Value(static_cast<T>(engine_()));
                }
            }
        });
        return result;
    }

    Cell cell(PhysicalType type, uint64 nullPercent) { return chance(nullPercent) ? Cell() : Cell(value(type)); }

    // count row indices below rows, repeats allowed.
    SelectionVector selection(uint64 count, uint64 rows) {
        SelectionVector sel(count);
        for (uint64 i = 0; i < count; i++) {
            sel.setIndex(i, below(rows));
        }
        return sel;
    }

private:
    std::mt19937_64 engine_;
};

// The value a sequence row holds: the 64-bit pattern truncated to integer types, or read as
// a signed number by floating types.
Value fromSequenceBits(PhysicalType type, uint64 bits) {
    Value result;
    visitNumericStorage(type, [&](auto zero) {
        using T = decltype(zero);
        if constexpr (std::is_floating_point_v<T>) {
            result = Value(static_cast<T>(static_cast<int64>(bits)));
        } else {
            result = Value(static_cast<T>(bits));
        }
    });
    return result;
}

struct Column {
    Vector vector;
    Model model;
};

Column buildUnsliced(PhysicalType type, Kind kind, uint64 rows, Random& random, uint64 nullPercent) {
    LogicalType logical = canonical(type);
    Model model;
    switch (kind) {
    case Kind::FLAT: {
        Vector vector(logical, std::max(rows, STANDARD_VECTOR_SIZE));
        for (uint64 i = 0; i < rows; i++) {
            model.push_back(random.cell(type, nullPercent));
            vector.setValue(i, orNull(model.back()));
        }
        return {std::move(vector), std::move(model)};
    }
    case Kind::CONSTANT: {
        Cell cell = random.cell(type, nullPercent);
        Vector vector(logical, 1);
        vector.reference(orNull(cell));
        return {std::move(vector), Model(rows, cell)};
    }
    case Kind::DICTIONARY: {
        Kind childKind = type == PhysicalType::STRING || random.chance(50) ? Kind::FLAT
                         : random.chance(50)                               ? Kind::SEQUENCE
                                                                           : Kind::CIRCULAR_SEQUENCE;
        Column child = buildUnsliced(type, childKind, random.between(1, 300), random, nullPercent);
        SelectionVector sel = random.selection(rows, child.model.size());
        Vector vector(child.vector, sel, rows);
        for (uint64 i = 0; i < rows; i++) {
            model.push_back(child.model[sel.getIndex(i)]);
        }
        return {std::move(vector), std::move(model)};
    }
    case Kind::SEQUENCE: {
        bool floating = type == PhysicalType::FLOAT || type == PhysicalType::DOUBLE;
        // Floating sequences stay small enough to be exact, so every expansion agrees.
        int64 start = floating ? random.small(1000) : static_cast<int64>(random.value(PhysicalType::BIGINT).getValueUnsafe<int64>());
        int64 increment = floating ? random.small(10) : random.small(1000);
        Vector vector(logical, nullptr);
        vector.sequence(start, increment);
        for (uint64 i = 0; i < rows; i++) {
            model.push_back(fromSequenceBits(type, uint64(start) + uint64(increment) * i));
        }
        return {std::move(vector), std::move(model)};
    }
    case Kind::CIRCULAR_SEQUENCE: {
        int64 start = random.small(100);
        int64 offset = static_cast<int64>(random.below(50));
        int64 repeat = static_cast<int64>(random.below(4));
        int64 range = static_cast<int64>(random.below(6));
        int64 end = start + range - 1;
        Vector vector(logical, nullptr);
        vector.sequence(start, offset, repeat, end);
        for (uint64 i = 0; i < rows; i++) {
            uint64 quotient = repeat == 0 ? 0 : (uint64(offset) + i) / uint64(repeat);
            uint64 step = range == 0 ? quotient : quotient % uint64(range);
            model.push_back(fromSequenceBits(type, uint64(start) + step));
        }
        return {std::move(vector), std::move(model)};
    }
    }
    return {Vector(logical), model};
}

// A column of the kind, then sliced zero to two times by selections that keep its row count.
Column build(PhysicalType type, Kind kind, uint64 rows, Random& random, uint64 nullPercent) {
    Column column = buildUnsliced(type, kind, rows, random, nullPercent);
    for (uint64 times = random.below(3); times > 0; times--) {
        SelectionVector sel = random.selection(rows, rows);
        column.vector.slice(sel, rows);
        Model sliced;
        for (uint64 i = 0; i < rows; i++) {
            sliced.push_back(column.model[sel.getIndex(i)]);
        }
        column.model = std::move(sliced);
    }
    return column;
}

Kind randomKind(PhysicalType type, Random& random) {
    Kind kind;
    do {
        kind = KINDS[random.below(std::size(KINDS))];
    } while (!allowsKind(type, kind));
    return kind;
}

uint64 randomRows(Random& random) { return random.chance(15) ? random.between(1025, 2000) : random.between(1, 1024); }

uint64 expectedHash(const Cell& cell) {
    if (!cell) {
        return NULL_HASH;
    }
    if (cell->getPhysicalType() == PhysicalType::STRING) {
        const std::string& text = cell->getValueUnsafe<std::string>();
        return Hash(text.data(), text.size());
    }
    uint64 hash = 0;
    visitNumericStorage(cell->getPhysicalType(), [&](auto zero) { hash = Hash(cell->getValueUnsafe<decltype(zero)>()); });
    return hash;
}

uint64 hashAt(const Vector& hashes, uint64 row) {
    auto* data = reinterpret_cast<const uint64*>(hashes.getData());
    return hashes.getVectorType() == VectorType::CONSTANT ? data[0] : data[row];
}

// Asserts the value of every row of the vector from `from` on against the model.
void expectRows(const Vector& vector, const Model& model, uint64 from = 0) {
    for (uint64 i = 0; i < model.size(); i++) {
        ASSERT_EQ(vector.getValue(from + i), orNull(model[i])) << "row " << from + i;
    }
}

void expectChunk(const DataChunk& chunk, const std::vector<Model>& models) {
    ASSERT_EQ(chunk.columnCount(), models.size());
    for (uint64 c = 0; c < models.size(); c++) {
        ASSERT_EQ(chunk.count, models[c].size());
        for (uint64 row = 0; row < chunk.count; row++) {
            ASSERT_EQ(chunk.getValue(c, row), orNull(models[c][row])) << "column " << c << " row " << row;
        }
    }
}

// The case's description and seed, shown with any failure below it.
std::string caseName(const char* test, PhysicalType type, Kind kind, uint64 seed) {
    return std::string(test) + " " + physicalTypeToString(type) + " " + kindName(kind) + " seed " + std::to_string(seed);
}

template <class CHECK>
void forEveryCombination(const char* test, CHECK&& check) {
    for (PhysicalType type : STORAGE_TYPES) {
        for (Kind kind : KINDS) {
            if (!allowsKind(type, kind)) {
                continue;
            }
            for (uint64 i = 0; i < CASES_PER_COMBINATION; i++) {
                uint64 seed = BASE_SEED + (static_cast<uint64>(type) << 32) + (static_cast<uint64>(kind) << 16) + i;
                SCOPED_TRACE(caseName(test, type, kind, seed));
                check(type, kind, seed);
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

} // namespace

TEST(CoreRandomizedTest, ReadsMatchTheModel) {
    forEveryCombination("reads", [](PhysicalType type, Kind kind, uint64 seed) {
        Random random(seed);
        uint64 rows = randomRows(random);
        Column column = build(type, kind, rows, random, random.below(40));
        expectRows(column.vector, column.model);

        VectorData view;
        column.vector.orrify(rows, view);
        uint64 width = getPhysicalTypeSize(type);
        for (uint64 i = 0; i < rows; i++) {
            uint64 position = view.sel->getIndex(i);
            Value read = view.validity->rowIsValid(position) ? Value::cast(type, view.data + position * width) : Value::null();
            ASSERT_EQ(read, orNull(column.model[i])) << "orrify row " << i;
        }

        column.vector.normalify(rows);
        ASSERT_EQ(column.vector.getVectorType(), VectorType::FLAT);
        expectRows(column.vector, column.model);
    });
}

TEST(CoreRandomizedTest, CopiesMatchTheModel) {
    forEveryCombination("copy", [](PhysicalType type, Kind kind, uint64 seed) {
        Random random(seed);
        uint64 rows = randomRows(random);
        // The target starts with rows of its own, which the copy must leave around its range.
        Column target = buildUnsliced(type, Kind::FLAT, 2 * rows + 10, random, 20);
        Model expected = target.model;
        {
            Column source = build(type, kind, rows, random, random.below(40));
            bool selected = random.chance(50);
            uint64 sourceCount = selected ? random.between(1, rows) : rows;
            SelectionVector sel = selected ? random.selection(sourceCount, rows) : SelectionVector();
            uint64 sourceOffset = random.below(sourceCount + 1);
            uint64 targetOffset = random.below(rows + 10);
            if (selected) {
                VectorOperations::copy(source.vector, target.vector, sel, sourceCount, sourceOffset, targetOffset);
            } else {
                VectorOperations::copy(source.vector, target.vector, sourceCount, sourceOffset, targetOffset);
            }
            for (uint64 k = 0; k < sourceCount - sourceOffset; k++) {
                expected[targetOffset + k] = source.model[sel.getIndex(sourceOffset + k)];
            }
        }
        expectRows(target.vector, expected);
    });
}

TEST(CoreRandomizedTest, HashesMatchTheModel) {
    forEveryCombination("hash", [](PhysicalType type, Kind kind, uint64 seed) {
        Random random(seed);
        uint64 rows = randomRows(random);
        Vector hashes(LogicalType(LogicalTypeId::HASH), std::max(rows, STANDARD_VECTOR_SIZE));
        std::vector<uint64> expected(rows);
        {
            Column first = build(type, kind, rows, random, random.below(40));
            PhysicalType secondType = STORAGE_TYPES[random.below(std::size(STORAGE_TYPES))];
            Column second = build(secondType, randomKind(secondType, random), rows, random, random.below(40));
            VectorOperations::hash(first.vector, hashes, rows);
            VectorOperations::combineHash(hashes, second.vector, rows);
            for (uint64 i = 0; i < rows; i++) {
                expected[i] = expectedHash(second.model[i]) ^ (expectedHash(first.model[i]) * HASH_MULTIPLIER);
            }
        }
        for (uint64 i = 0; i < rows; i++) {
            ASSERT_EQ(hashAt(hashes, i), expected[i]) << "row " << i;
        }

        // Through a selection only the named rows are written.
        Column column = build(type, kind, rows, random, random.below(40));
        Vector selectedHashes(LogicalType(LogicalTypeId::HASH), std::max(rows, STANDARD_VECTOR_SIZE));
        auto* slots = reinterpret_cast<uint64*>(selectedHashes.getData());
        std::fill(slots, slots + rows, 0);
        uint64 selCount = random.between(1, rows);
        SelectionVector sel = random.selection(selCount, rows);
        VectorOperations::hash(column.vector, selectedHashes, sel, selCount);
        if (selectedHashes.getVectorType() == VectorType::CONSTANT) {
            ASSERT_EQ(slots[0], expectedHash(column.model[0]));
            return;
        }
        std::vector<bool> named(rows, false);
        for (uint64 i = 0; i < selCount; i++) {
            named[sel.getIndex(i)] = true;
        }
        for (uint64 r = 0; r < rows; r++) {
            ASSERT_EQ(slots[r], named[r] ? expectedHash(column.model[r]) : 0) << "row " << r;
        }
    });
}

namespace {

// A chunk of the given storage types and its model; column 0 is of firstKind when given,
// every other column of a random kind.
std::unique_ptr<DataChunk> randomChunk(const std::vector<PhysicalType>& types, uint64 rows, Random& random,
                                       std::vector<Model>& models, std::optional<Kind> firstKind = std::nullopt) {
    auto chunk = std::make_unique<DataChunk>();
    std::vector<LogicalType> logical;
    for (PhysicalType type : types) {
        logical.push_back(canonical(type));
    }
    chunk->initializeEmpty(logical);
    models.clear();
    for (uint64 c = 0; c < types.size(); c++) {
        Kind kind = c == 0 && firstKind ? *firstKind : randomKind(types[c], random);
        Column column = build(types[c], kind, rows, random, random.below(30));
        chunk->columns[c].reference(column.vector);
        models.push_back(std::move(column.model));
    }
    chunk->count = rows;
    chunk->capacity = std::max(rows, STANDARD_VECTOR_SIZE);
    return chunk;
}

std::vector<PhysicalType> randomTypes(PhysicalType first, Random& random) {
    std::vector<PhysicalType> types{first};
    for (uint64 c = random.between(1, 2); c > 0; c--) {
        types.push_back(STORAGE_TYPES[random.below(std::size(STORAGE_TYPES))]);
    }
    return types;
}

// The widening the chunk cast is checked with: a type whose values convert exactly.
PhysicalType widened(PhysicalType type) {
    switch (type) {
    case PhysicalType::TINYINT:
    case PhysicalType::SMALLINT:
    case PhysicalType::INTEGER: return PhysicalType::BIGINT;
    case PhysicalType::UTINYINT:
    case PhysicalType::USMALLINT:
    case PhysicalType::UINTEGER: return PhysicalType::UBIGINT;
    case PhysicalType::FLOAT: return PhysicalType::DOUBLE;
    default: return type;
    }
}

Cell widenedCell(const Cell& cell, PhysicalType target) {
    if (!cell || cell->getPhysicalType() == target) {
        return cell;
    }
    Value result;
    visitNumericStorage(cell->getPhysicalType(), [&](auto zero) {
        auto value = cell->getValueUnsafe<decltype(zero)>();
        if (target == PhysicalType::BIGINT) {
            result = Value(static_cast<int64>(value));
        } else if (target == PhysicalType::UBIGINT) {
            result = Value(static_cast<uint64>(value));
        } else {
            result = Value(static_cast<double>(value));
        }
    });
    return result;
}

} // namespace

TEST(CoreRandomizedTest, ChunkOperationsMatchTheModel) {
    forEveryCombination("chunk", [](PhysicalType type, Kind kind, uint64 seed) {
        Random random(seed);
        std::vector<PhysicalType> types = randomTypes(type, random);
        std::vector<LogicalType> logical;
        for (PhysicalType t : types) {
            logical.push_back(canonical(t));
        }

        // Append, with and without a selection, into a chunk that already holds rows.
        DataChunk target;
        target.initialize(logical);
        std::vector<Model> expected(types.size());
        for (uint64 round = 0; round < 2; round++) {
            std::vector<Model> models;
            auto source = randomChunk(types, randomRows(random), random, models, kind);
            if (random.chance(50)) {
                uint64 selCount = random.between(1, source->count);
                SelectionVector sel = random.selection(selCount, source->count);
                target.append(*source, sel, selCount);
                for (uint64 c = 0; c < types.size(); c++) {
                    for (uint64 i = 0; i < selCount; i++) {
                        expected[c].push_back(models[c][sel.getIndex(i)]);
                    }
                }
            } else {
                target.append(*source);
                for (uint64 c = 0; c < types.size(); c++) {
                    expected[c].insert(expected[c].end(), models[c].begin(), models[c].end());
                }
            }
        }
        expectChunk(target, expected);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }

        // Slice in place, then into another chunk; the sliced chunk is gone before the view is read.
        std::vector<Model> models;
        auto chunk = randomChunk(types, randomRows(random), random, models, kind);
        uint64 sliceCount = random.between(1, chunk->count);
        SelectionVector sel = random.selection(sliceCount, chunk->count);
        chunk->slice(sel, sliceCount);
        std::vector<Model> sliced(types.size());
        for (uint64 c = 0; c < types.size(); c++) {
            for (uint64 i = 0; i < sliceCount; i++) {
                sliced[c].push_back(models[c][sel.getIndex(i)]);
            }
        }
        expectChunk(*chunk, sliced);
        DataChunk view;
        view.initializeEmpty(chunk->getTypes());
        uint64 viewCount = random.between(1, sliceCount);
        SelectionVector viewSel = random.selection(viewCount, sliceCount);
        view.slice(*chunk, viewSel, viewCount);
        chunk.reset();
        std::vector<Model> viewed(types.size());
        for (uint64 c = 0; c < types.size(); c++) {
            for (uint64 i = 0; i < viewCount; i++) {
                viewed[c].push_back(sliced[c][viewSel.getIndex(i)]);
            }
        }
        expectChunk(view, viewed);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }

        // Row hashes fold the columns in order.
        Vector hashes(LogicalType(LogicalTypeId::HASH), std::max(view.count, STANDARD_VECTOR_SIZE));
        view.hash(hashes);
        for (uint64 row = 0; row < view.count; row++) {
            uint64 hash = expectedHash(viewed[0][row]);
            for (uint64 c = 1; c < types.size(); c++) {
                hash = expectedHash(viewed[c][row]) ^ (hash * HASH_MULTIPLIER);
            }
            ASSERT_EQ(hashAt(hashes, row), hash) << "row " << row;
        }

        // Cast to the same or a wider type; NULL rows stay NULL.
        std::vector<LogicalType> castTypes;
        std::vector<Model> cast(types.size());
        for (uint64 c = 0; c < types.size(); c++) {
            PhysicalType to = random.chance(50) ? widened(types[c]) : types[c];
            castTypes.push_back(canonical(to));
            for (const Cell& cell : viewed[c]) {
                cast[c].push_back(widenedCell(cell, to));
            }
        }
        view.cast(castTypes);
        EXPECT_EQ(view.getTypes(), castTypes);
        expectChunk(view, cast);
    });
}

TEST(CoreRandomizedTest, ChunkCollectionMatchesTheModel) {
    for (uint64 i = 0; i < 40; i++) {
        uint64 seed = BASE_SEED + i;
        SCOPED_TRACE("collection seed " + std::to_string(seed));
        Random random(seed);
        std::vector<PhysicalType> types{STORAGE_TYPES[random.below(std::size(STORAGE_TYPES))], PhysicalType::STRING};
        ChunkCollection collection;
        std::vector<Model> expected(types.size());

        // Appends rows of one random chunk, row-wise or whole, to a collection and its model.
        auto appendRandom = [&](ChunkCollection& into, std::vector<Model>& model) {
            std::vector<Model> models;
            auto chunk = randomChunk(types, randomRows(random), random, models);
            if (random.chance(60)) {
                into.append(*chunk);
            } else {
                into.append(std::move(chunk));
            }
            for (uint64 c = 0; c < types.size(); c++) {
                model[c].insert(model[c].end(), models[c].begin(), models[c].end());
            }
        };

        for (uint64 step = 0; step < 12; step++) {
            if (!random.chance(25)) {
                appendRandom(collection, expected);
            } else {
                ChunkCollection other;
                std::vector<Model> otherModel(types.size());
                for (uint64 n = random.between(1, 3); n > 0; n--) {
                    appendRandom(other, otherModel);
                }
                // A partial last chunk leaves its place and follows other's rows.
                uint64 moved = 0;
                if (collection.chunkCount() > 0) {
                    uint64 lastRows = collection.getChunk(collection.chunkCount() - 1).count;
                    moved = lastRows < STANDARD_VECTOR_SIZE ? lastRows : 0;
                }
                for (uint64 c = 0; c < types.size(); c++) {
                    Model tail(expected[c].end() - static_cast<std::ptrdiff_t>(moved), expected[c].end());
                    expected[c].resize(expected[c].size() - moved);
                    expected[c].insert(expected[c].end(), otherModel[c].begin(), otherModel[c].end());
                    expected[c].insert(expected[c].end(), tail.begin(), tail.end());
                }
                collection.merge(other);
            }
            ASSERT_EQ(collection.getCount(), expected[0].size());
            for (uint64 probe = 0; probe < 50; probe++) {
                uint64 row = random.below(collection.getCount());
                uint64 column = random.below(types.size());
                ASSERT_EQ(collection.getValue(column, row), orNull(expected[column][row])) << "row " << row;
            }
        }
        for (uint64 row = 0; row < collection.getCount(); row++) {
            for (uint64 c = 0; c < types.size(); c++) {
                ASSERT_EQ(collection.getValue(c, row), orNull(expected[c][row])) << "column " << c << " row " << row;
            }
        }
    }
}
