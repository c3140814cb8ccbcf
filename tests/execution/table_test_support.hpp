#pragma once

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/allocator.hpp"
#include "core/data_chunk.hpp"
#include "core/orva_string.hpp"
#include "core/vector.hpp"
#include "engine/storage/buffer_manager.hpp"
#include "engine/storage/in_memory_block_manager.hpp"
#include "engine/storage/local_file_system.hpp"
#include "execution/functions/aggregate_function.hpp"

namespace orvane::testing {

// A buffer manager without a limit and without a temporary directory: nothing is unloaded.
class TableTestBuffers {
public:
    TableTestBuffers()
        : bufferManager(fileSystem, allocator, blockManager, "", std::numeric_limits<uint64>::max()) {}

    LocalFileSystem fileSystem;
    Allocator allocator;
    InMemoryBlockManager blockManager;
    BufferManager bufferManager;
};

// One test row: a nullable BIGINT and a nullable STRING.
using KeyRow = std::tuple<std::optional<int64>, std::optional<std::string>>;

inline LogicalType bigintType() { return LogicalType(LogicalTypeId::BIGINT); }
inline LogicalType stringType() { return LogicalType(LogicalTypeId::STRING); }
inline std::vector<LogicalType> keyRowTypes() { return {bigintType(), stringType()}; }

// Texts on both sides of the inline limit: 10 to 13 bytes, then a long one.
inline std::string keyText(uint64 value, uint64 lengthChoice) {
    static constexpr uint64 LENGTHS[] = {OrvaString::INLINE_LENGTH - 2, OrvaString::INLINE_LENGTH - 1,
                                         OrvaString::INLINE_LENGTH, OrvaString::INLINE_LENGTH + 1, 40};
    std::string text = "k" + std::to_string(value);
    text.resize(LENGTHS[lengthChoice % 5], '.');
    return text;
}

// A random row over a small domain, so that rows repeat; about one value in eight is NULL.
inline KeyRow randomKeyRow(std::mt19937_64& random, uint64 domain) {
    std::optional<int64> number;
    std::optional<std::string> text;
    if (random() % 8 != 0) {
        number = int64(random() % domain) - int64(domain / 2);
    }
    if (random() % 8 != 0) {
        const uint64 value = random() % domain;
        text = keyText(value, value);
    }
    return {number, text};
}

// Writes a NULL with junk under it, so that nothing may depend on what a NULL slot holds.
inline void setNullWithJunk(Vector& vector, uint64 row, std::mt19937_64& random) {
    if (vector.getType().getPhysicalType() == PhysicalType::STRING) {
        reinterpret_cast<OrvaString*>(vector.getData())[row] = OrvaString("junk");
    } else {
        const uint64 junk = random();
        std::memcpy(vector.getData() + row * getPhysicalTypeSize(vector.getType().getPhysicalType()), &junk,
                    getPhysicalTypeSize(vector.getType().getPhysicalType()));
    }
    vector.validity().setInvalid(row);
}

inline void fillKeyChunk(DataChunk& chunk, const std::vector<KeyRow>& rows, uint64 offset, uint64 count,
                         std::mt19937_64& random) {
    chunk.reset();
    for (uint64 i = 0; i < count; i++) {
        const KeyRow& row = rows[offset + i];
        if (std::get<0>(row)) {
            chunk.columns[0].setValue(i, Value(*std::get<0>(row)));
        } else {
            setNullWithJunk(chunk.columns[0], i, random);
        }
        if (std::get<1>(row)) {
            chunk.columns[1].setValue(i, Value(*std::get<1>(row)));
        } else {
            setNullWithJunk(chunk.columns[1], i, random);
        }
    }
    chunk.count = count;
}

inline KeyRow keyRowAt(DataChunk& chunk, uint64 row, uint64 firstColumn = 0) {
    KeyRow result;
    const Value number = chunk.getValue(firstColumn, row);
    const Value text = chunk.getValue(firstColumn + 1, row);
    if (!number.isNull()) {
        std::get<0>(result) = number.getValueUnsafe<int64>();
    }
    if (!text.isNull()) {
        std::get<1>(result) = text.getValueUnsafe<std::string>();
    }
    return result;
}

// A tiny sum over BIGINT (NULL without values) and a count, with the callbacks an aggregate
// generator would supply.
struct TestSumState {
    int64 sum;
    bool isSet;
};

inline std::unique_ptr<AggregateFunction> makeTestSum() {
    return std::make_unique<AggregateFunction>(
        Function("#sum", {bigintType()}, bigintType()), []() -> uint64 { return sizeof(TestSumState); },
        [](data_ptr_t state) {
            const TestSumState empty{0, false};
            std::memcpy(state, &empty, sizeof(empty));
        },
        [](data_ptr_t input, data_ptr_t state) {
            TestSumState current;
            std::memcpy(&current, state, sizeof(current));
            int64 value;
            std::memcpy(&value, input, sizeof(value));
            current.sum = int64(uint64(current.sum) + uint64(value));
            current.isSet = true;
            std::memcpy(state, &current, sizeof(current));
        },
        [](data_ptr_t source, data_ptr_t target) {
            TestSumState from;
            TestSumState to;
            std::memcpy(&from, source, sizeof(from));
            std::memcpy(&to, target, sizeof(to));
            to.sum = int64(uint64(to.sum) + uint64(from.sum));
            to.isSet = to.isSet || from.isSet;
            std::memcpy(target, &to, sizeof(to));
        },
        [](data_ptr_t state, data_ptr_t output) {
            TestSumState current;
            std::memcpy(&current, state, sizeof(current));
            if (!current.isSet) {
                return false;
            }
            std::memcpy(output, &current.sum, sizeof(current.sum));
            return true;
        });
}

inline std::unique_ptr<AggregateFunction> makeTestCount() {
    return std::make_unique<AggregateFunction>(
        Function("#count", {bigintType()}, LogicalType(LogicalTypeId::UBIGINT)),
        []() -> uint64 { return sizeof(uint64); }, [](data_ptr_t state) { std::memset(state, 0, sizeof(uint64)); },
        [](data_ptr_t, data_ptr_t state) {
            uint64 count;
            std::memcpy(&count, state, sizeof(count));
            count++;
            std::memcpy(state, &count, sizeof(count));
        },
        [](data_ptr_t source, data_ptr_t target) {
            uint64 from;
            uint64 to;
            std::memcpy(&from, source, sizeof(from));
            std::memcpy(&to, target, sizeof(to));
            to += from;
            std::memcpy(target, &to, sizeof(to));
        },
        [](data_ptr_t state, data_ptr_t output) {
            std::memcpy(output, state, sizeof(uint64));
            return true;
        });
}

} // namespace orvane::testing
