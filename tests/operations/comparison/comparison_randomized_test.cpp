#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "comparison_catalogue.hpp"
#include "comparison_reference.hpp"
#include "comparison_vectors.hpp"
#include "split_check.hpp"

namespace orvane::comparison_test {

namespace {

constexpr uint64 SEED = 20240611;
constexpr int ITERATIONS_PER_PAIR = 4;

// Random cells of one type: its edges, small numbers that other types share (so equal
// values meet across types), and values spread over the whole storage range.
class CellSource {
public:
    explicit CellSource(std::mt19937_64& random) : random_(random) {}

    Value draw(const CatalogueType& type) {
        const uint64 pick = random_() % 10;
        if (pick < 3) {
            return type.edges[random_() % type.edges.size()];
        }
        const bool small = pick < 7;
        switch (type.type.getPhysicalType()) {
        case PhysicalType::TINYINT: return integer<int8>(type, small);
        case PhysicalType::SMALLINT: return integer<int16>(type, small);
        case PhysicalType::INTEGER: return integer<int32>(type, small);
        case PhysicalType::BIGINT: return integer<int64>(type, small);
        case PhysicalType::UTINYINT: return integer<uint8>(type, small);
        case PhysicalType::USMALLINT: return integer<uint16>(type, small);
        case PhysicalType::UINTEGER: return integer<uint32>(type, small);
        case PhysicalType::UBIGINT: return integer<uint64>(type, small);
        case PhysicalType::FLOAT: return Value(static_cast<float>(floating(small, 24)));
        case PhysicalType::DOUBLE: return Value(floating(small, 53));
        case PhysicalType::STRING: return Value(text());
        default: throw std::logic_error("no cells for this type");
        }
    }

private:
    // A small number is -10 .. 10 (0 .. 10 unsigned) times 10^scale, or half of one, so a
    // DECIMAL meets the integers and halves of other types.
    template <class T>
    Value integer(const CatalogueType& type, bool small) {
        if (type.type.id() == LogicalTypeId::BOOLEAN) {
            return Value(static_cast<T>(random_() % 2));
        }
        if (!small) {
            return Value(static_cast<T>(random_()));
        }
        const int32 scale = type.type.decimalScale();
        __int128 value = static_cast<int64>(random_() % 21) - 10;
        if (std::is_unsigned_v<T> && value < 0) {
            value = -value;
        }
        for (int32 i = 0; i < scale; i++) {
            value *= 10;
        }
        if (scale > 0 && random_() % 2 == 0) {
            value /= 2;
        }
        if (value < static_cast<__int128>(std::numeric_limits<T>::lowest()) ||
            value > static_cast<__int128>(std::numeric_limits<T>::max())) {
            value = 0;
        }
        return Value(static_cast<T>(value));
    }

    // Small values are halves of -10 .. 10; others have a random significand of the type's
    // precision and an exponent anywhere up to 2^70, or are a special.
    double floating(bool small, int digits) {
        if (small) {
            return (static_cast<double>(random_() % 41) - 20) / 2;
        }
        switch (random_() % 8) {
        case 0: return std::nan("");
        case 1: return (random_() % 2 ? 1 : -1) * std::numeric_limits<double>::infinity();
        default: {
            const double significand = std::ldexp(static_cast<double>(random_() >> (64 - digits)), -digits);
            const int exponent = static_cast<int>(random_() % 140) - 70;
            return (random_() % 2 ? 1 : -1) * std::ldexp(significand, exponent);
        }
        }
    }

    std::string text() {
        static const char LETTERS[] = {'a', 'b', '\0', '\x80'};
        std::string value(random_() % 15, 'a');
        for (char& c : value) {
            c = LETTERS[random_() % 4];
        }
        return value;
    }

    std::mt19937_64& random_;
};

struct Operand {
    std::vector<Value> cells;
    Shape shape;
};

Operand drawOperand(std::mt19937_64& random, CellSource& source, const CatalogueType& type, uint64 count) {
    Operand operand{{}, static_cast<Shape>(random() % 3)};
    for (uint64 row = 0; row < count; row++) {
        const bool repeatFirst = operand.shape == Shape::CONSTANT && row > 0;
        operand.cells.push_back(repeatFirst ? operand.cells[0]
                                            : (random() % 10 == 0 ? Value::null() : source.draw(type)));
    }
    return operand;
}

} // namespace

TEST(ComparisonRandomized, AgreesWithTheExactReferenceOnEveryAcceptedPair) {
    std::mt19937_64 random(SEED);
    CellSource source(random);
    for (const CatalogueType& l : catalogue()) {
        for (const CatalogueType& r : catalogue()) {
            const bool texts = l.type.id() == LogicalTypeId::STRING || r.type.id() == LogicalTypeId::STRING;
            if (!referenceAccepts(l.type, r.type) || l.edges.empty() || r.edges.empty() ||
                (texts && l.type.id() != r.type.id())) {
                continue;
            }
            for (int iteration = 0; iteration < ITERATIONS_PER_PAIR; iteration++) {
                const uint64 rowsInVector = random() % 8 == 0 ? 1 + random() % 3000 : 1 + random() % 200;
                const Operand left = drawOperand(random, source, l, rowsInVector);
                const Operand right = drawOperand(random, source, r, rowsInVector);
                std::vector<ReferenceOrder> order(rowsInVector, ReferenceOrder::UNORDERED);
                std::vector<bool> valid(rowsInVector);
                for (uint64 row = 0; row < rowsInVector; row++) {
                    valid[row] = !left.cells[row].isNull() && !right.cells[row].isNull();
                    if (valid[row]) {
                        order[row] = referenceOrder(left.cells[row], l.type, right.cells[row], r.type);
                    }
                }
                std::vector<sel_t> rows(rowsInVector);
                for (uint64 row = 0; row < rowsInVector; row++) {
                    rows[row] = static_cast<sel_t>(row);
                }
                std::shuffle(rows.begin(), rows.end(), random);
                rows.resize(random() % (rowsInVector + 1));
                const bool selected = random() % 2 == 0;
                Vector leftVector = makeVector(l.type, left.cells, left.shape);
                Vector rightVector = makeVector(r.type, right.cells, right.shape);
                for (Binop op : comparisonOps()) {
                    auto holds = [&](uint64 row) { return valid[row] && referenceHolds(op, order[row]); };
                    const std::string difference = checkSplit(op, leftVector, rightVector, selected ? &rows : nullptr,
                                                              selected ? rows.size() : rowsInVector, holds);
                    ASSERT_EQ(difference, "")
                        << "seed " << SEED << ", " << typeName(l.type) << " " << shapeName(left.shape) << " "
                        << getBinopStr(op) << " " << typeName(r.type) << " " << shapeName(right.shape) << ", iteration "
                        << iteration << ", " << rowsInVector << " rows" << (selected ? ", selected" : "");
                }
            }
        }
    }
}

} // namespace orvane::comparison_test
