#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/vector.hpp"

namespace orvane {
namespace {

// Every vector kind, sliced, read, orrified and flattened at random, against a plain list of
// Values. Strings sit around the inline limit; a NULL model row is Value::null().
class VectorKindsTest : public ::testing::Test {
protected:
    static constexpr uint32 SEED = 71;

    Value randomValue(PhysicalType physical) {
        if (random_() % 5 == 0) {
            return Value::null();
        }
        if (physical == PhysicalType::INTEGER) {
            return Value(int32(random_() % 2001) - 1000);
        }
        static const uint64 lengths[] = {0, 1, 10, 11, 12, 13, 40};
        uint64 length = lengths[random_() % std::size(lengths)];
        std::string text(length, 'a');
        for (auto& c : text) {
            c = static_cast<char>('a' + random_() % 26);
        }
        return Value(text);
    }

    SelectionVector randomSelection(uint64 sourceCount, uint64& count) {
        count = 1 + random_() % 40;
        SelectionVector sel(count);
        for (uint64 i = 0; i < count; i++) {
            sel.setIndex(i, random_() % sourceCount);
        }
        return sel;
    }

    // A vector of a random kind and the Values of its first count rows.
    Vector makeVector(PhysicalType physical, uint64 count, std::vector<Value>& model) {
        LogicalType type(physical, physicalTypeToLogicalType(physical));
        model.clear();
        uint64 kind = random_() % (physical == PhysicalType::INTEGER ? 4 : 2);
        if (kind == 1) {
            Value value = randomValue(physical);
            Vector constant(type, 1);
            constant.reference(value);
            model.assign(count, value);
            return constant;
        }
        if (kind == 2) {
            int64 start = int64(random_() % 101) - 50, increment = int64(random_() % 11) - 5;
            Vector sequence(type, nullptr);
            sequence.sequence(start, increment);
            for (uint64 row = 0; row < count; row++) {
                model.push_back(Value(int32(start + increment * int64(row))));
            }
            return sequence;
        }
        if (kind == 3) {
            int64 start = int64(random_() % 21) - 10, offset = random_() % 6, repeat = random_() % 4;
            int64 end = start - 1 + int64(random_() % 6);
            Vector sequence(type, nullptr);
            sequence.sequence(start, offset, repeat, end);
            for (uint64 row = 0; row < count; row++) {
                int64 quotient = repeat == 0 ? 0 : (offset + int64(row)) / repeat;
                int64 range = end - start + 1;
                model.push_back(Value(int32(start + (range == 0 ? quotient : quotient % range))));
            }
            return sequence;
        }
        Vector flat(type, count);
        for (uint64 row = 0; row < count; row++) {
            model.push_back(randomValue(physical));
            flat.setValue(row, model.back());
        }
        return flat;
    }

    static Value readOrrified(const VectorData& data, PhysicalType physical, uint64 row) {
        uint64 position = data.sel->getIndex(row);
        if (!data.validity->rowIsValid(position)) {
            return Value::null();
        }
        if (physical == PhysicalType::INTEGER) {
            return Value(reinterpret_cast<const int32*>(data.data)[position]);
        }
        return Value(reinterpret_cast<const OrvaString*>(data.data)[position]);
    }

    std::mt19937_64 random_{SEED};
};

TEST_F(VectorKindsTest, EveryKindReadsAsItsModel) {
    for (int trial = 0; trial < 400; trial++) {
        PhysicalType physical = random_() % 2 == 0 ? PhysicalType::INTEGER : PhysicalType::STRING;
        uint64 count = 1 + random_() % 40;
        std::vector<Value> model;
        Vector vector = makeVector(physical, count, model);
        for (int step = 0; step < 6; step++) {
            std::string where = "seed " + std::to_string(SEED) + " trial " + std::to_string(trial) + " step " +
                                std::to_string(step) + " kind " +
                                std::to_string(static_cast<int>(vector.getVectorType()));
            for (uint64 row = 0; row < count; row++) {
                ASSERT_EQ(vector.getValue(row), model[row]) << where << " row " << row;
                ASSERT_EQ(vector.rowIsValid(row), !model[row].isNull()) << where << " row " << row;
            }
            switch (random_() % 4) {
            case 0: {
                uint64 newCount;
                SelectionVector sel = randomSelection(count, newCount);
                vector.slice(sel, newCount);
                std::vector<Value> sliced;
                for (uint64 i = 0; i < newCount; i++) {
                    sliced.push_back(model[sel.getIndex(i)]);
                }
                model = std::move(sliced);
                count = newCount;
                break;
            }
            case 1: {
                VectorData data;
                vector.orrify(count, data);
                for (uint64 row = 0; row < count; row++) {
                    ASSERT_EQ(readOrrified(data, physical, row), model[row]) << where << " orrify row " << row;
                }
                break;
            }
            case 2:
                vector.normalify(count);
                ASSERT_EQ(vector.getVectorType(), VectorType::FLAT) << where;
                break;
            default: {
                // Go on with a view; the vector it was made from drops its shares.
                Vector view(vector);
                vector = Vector(LogicalType(physical, physicalTypeToLogicalType(physical)), 1);
                vector.swap(view);
                break;
            }
            }
        }
    }
}

} // namespace
} // namespace orvane
