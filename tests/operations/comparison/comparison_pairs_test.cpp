#include <gtest/gtest.h>

#include "comparison_catalogue.hpp"
#include "comparison_reference.hpp"
#include "comparison_vectors.hpp"
#include "core/exception.hpp"
#include "core/vector_storage_switch.hpp"
#include "operations/comparison/comparison_messages.hpp"
#include "split_check.hpp"

namespace orvane::comparison_test {

namespace {

// Texts meet DATEs and DECIMALs only through parsing or casting, which have tests of their
// own; every other accepted pair compares values the reference can order.
bool comparesValues(const LogicalType& left, const LogicalType& right) {
    return (left.id() == LogicalTypeId::STRING) == (right.id() == LogicalTypeId::STRING);
}

// Every left edge against every right edge, then one row NULL on the left, one on the right
// and one on both.
struct PairRows {
    std::vector<Value> left;
    std::vector<Value> right;
    std::vector<bool> valid;
    std::vector<ReferenceOrder> order;

    PairRows(const CatalogueType& l, const CatalogueType& r) {
        for (const Value& a : l.edges) {
            for (const Value& b : r.edges) {
                add(a, b, true, referenceOrder(a, l.type, b, r.type));
            }
        }
        add(Value::null(), r.edges[0], false, ReferenceOrder::UNORDERED);
        add(l.edges[0], Value::null(), false, ReferenceOrder::UNORDERED);
        add(Value::null(), Value::null(), false, ReferenceOrder::UNORDERED);
    }

    void add(const Value& a, const Value& b, bool bothValid, ReferenceOrder rowOrder) {
        left.push_back(a);
        right.push_back(b);
        valid.push_back(bothValid);
        order.push_back(rowOrder);
    }

    bool holds(Binop op, uint64 row) const { return valid[row] && referenceHolds(op, order[row]); }
};

// Every other row, last first: outputs must hold these row numbers in this order.
std::vector<sel_t> everyOtherReversed(uint64 count) {
    std::vector<sel_t> rows;
    for (uint64 row = count; row-- > 0;) {
        if (row % 2 == 0) {
            rows.push_back(static_cast<sel_t>(row));
        }
    }
    return rows;
}

std::string describe(const CatalogueType& l, Shape ls, const CatalogueType& r, Shape rs, Binop op) {
    return typeName(l.type) + " " + shapeName(ls) + " " + getBinopStr(op) + " " + typeName(r.type) + " " +
           shapeName(rs);
}

void checkFlatAndDictionaryShapes(const CatalogueType& l, const CatalogueType& r, const PairRows& rows) {
    const uint64 count = rows.left.size();
    const std::vector<sel_t> selected = everyOtherReversed(count);
    for (Shape ls : {Shape::FLAT, Shape::DICTIONARY}) {
        for (Shape rs : {Shape::FLAT, Shape::DICTIONARY}) {
            Vector left = makeVector(l.type, rows.left, ls);
            Vector right = makeVector(r.type, rows.right, rs);
            for (Binop op : comparisonOps()) {
                auto holds = [&](uint64 row) { return rows.holds(op, row); };
                for (const std::vector<sel_t>* sel : {static_cast<const std::vector<sel_t>*>(nullptr), &selected}) {
                    const uint64 examined = sel == nullptr ? count : sel->size();
                    const std::string difference = checkSplit(op, left, right, sel, examined, holds);
                    EXPECT_EQ(difference, "") << describe(l, ls, r, rs, op) << (sel ? " with a selection" : "");
                }
            }
        }
    }
}

// A CONSTANT side holds one edge; the other side runs through all of its edges.
void checkConstantShapes(const CatalogueType& l, const CatalogueType& r) {
    for (Binop op : comparisonOps()) {
        for (uint64 i = 0; i < l.edges.size(); i++) {
            Vector left = makeVector(l.type, {l.edges[i]}, Shape::CONSTANT);
            Vector right = makeVector(r.type, r.edges, Shape::FLAT);
            auto holds = [&](uint64 row) {
                return referenceHolds(op, referenceOrder(l.edges[i], l.type, r.edges[row], r.type));
            };
            EXPECT_EQ(checkSplit(op, left, right, nullptr, r.edges.size(), holds), "")
                << describe(l, Shape::CONSTANT, r, Shape::FLAT, op) << " left edge " << i;
        }
        for (uint64 j = 0; j < r.edges.size(); j++) {
            Vector left = makeVector(l.type, l.edges, Shape::DICTIONARY);
            Vector right = makeVector(r.type, {r.edges[j]}, Shape::CONSTANT);
            auto holds = [&](uint64 row) {
                return referenceHolds(op, referenceOrder(l.edges[row], l.type, r.edges[j], r.type));
            };
            EXPECT_EQ(checkSplit(op, left, right, nullptr, l.edges.size(), holds), "")
                << describe(l, Shape::DICTIONARY, r, Shape::CONSTANT, op) << " right edge " << j;
        }
        for (uint64 i = 0; i < l.edges.size(); i++) {
            const uint64 j = i % r.edges.size();
            Vector left = makeVector(l.type, {l.edges[i]}, Shape::CONSTANT);
            Vector right = makeVector(r.type, {r.edges[j]}, Shape::CONSTANT);
            const bool outcome = referenceHolds(op, referenceOrder(l.edges[i], l.type, r.edges[j], r.type));
            EXPECT_EQ(checkSplit(op, left, right, nullptr, 3, [&](uint64) { return outcome; }), "")
                << describe(l, Shape::CONSTANT, r, Shape::CONSTANT, op) << " edges " << i << ", " << j;
        }
        // A NULL constant makes every row false, whatever the other side holds.
        Vector nullLeft = makeVector(l.type, {Value::null()}, Shape::CONSTANT);
        Vector flatRight = makeVector(r.type, r.edges, Shape::FLAT);
        EXPECT_EQ(checkSplit(op, nullLeft, flatRight, nullptr, r.edges.size(), [](uint64) { return false; }), "")
            << describe(l, Shape::CONSTANT, r, Shape::FLAT, op) << " left NULL";
        Vector flatLeft = makeVector(l.type, l.edges, Shape::FLAT);
        Vector nullRight = makeVector(r.type, {Value::null()}, Shape::CONSTANT);
        EXPECT_EQ(checkSplit(op, flatLeft, nullRight, nullptr, l.edges.size(), [](uint64) { return false; }), "")
            << describe(l, Shape::FLAT, r, Shape::CONSTANT, op) << " right NULL";
    }
}

// A SEQUENCE left (start, start + 1, ...) against every right edge, read through a
// selection that names its rows out of order.
void checkSequenceShape(const CatalogueType& l, const CatalogueType& r) {
    const int64 start = isUnsigned(l.type) ? 0 : -2;
    const uint64 count = r.edges.size();
    std::vector<Value> leftCells;
    for (uint64 row = 0; row < count; row++) {
        visitNumericStorage(l.type.getPhysicalType(), [&](auto storage) {
            leftCells.push_back(Value(static_cast<decltype(storage)>(start + int64(row))));
        });
    }
    std::vector<sel_t> rows(count);
    for (uint64 i = 0; i < count; i++) {
        rows[i] = static_cast<sel_t>((i * 7) % count);
    }
    for (Binop op : comparisonOps()) {
        Vector left = makeSequence(l.type, start, 1);
        Vector right = makeVector(r.type, r.edges, Shape::DICTIONARY);
        auto holds = [&](uint64 row) {
            return referenceHolds(op, referenceOrder(leftCells[row], l.type, r.edges[row], r.type));
        };
        EXPECT_EQ(checkSplit(op, left, right, &rows, count, holds), "")
            << typeName(l.type) << " SEQUENCE " << getBinopStr(op) << " " << typeName(r.type);
    }
}

} // namespace

TEST(ComparisonPairs, EveryAcceptedPairOrdersEdgeValuesExactlyInEveryShape) {
    for (const CatalogueType& l : catalogue()) {
        for (const CatalogueType& r : catalogue()) {
            if (!referenceAccepts(l.type, r.type) || !comparesValues(l.type, r.type)) {
                continue;
            }
            const PairRows rows(l, r);
            checkFlatAndDictionaryShapes(l, r, rows);
            checkConstantShapes(l, r);
            if (l.type.id() != LogicalTypeId::STRING && r.edges.size() > 1) {
                checkSequenceShape(l, r);
            }
        }
    }
}

TEST(ComparisonPairs, RefusedPairsRaiseTheSelectErrorForEveryComparison) {
    for (const CatalogueType& l : catalogue()) {
        for (const CatalogueType& r : catalogue()) {
            if (referenceAccepts(l.type, r.type)) {
                continue;
            }
            for (Binop op : comparisonOps()) {
                Vector left = l.edges.empty() ? Vector(l.type, nullptr) : makeVector(l.type, {l.edges[0]}, Shape::FLAT);
                Vector right =
                    r.edges.empty() ? Vector(r.type, nullptr) : makeVector(r.type, {r.edges[0]}, Shape::FLAT);
                SelectionVector trueSel(1);
                SelectionVector falseSel(1);
                uint64 falseCount = 0;
                try {
                    runSelect(op, left, right, nullptr, 1, &trueSel, &falseSel, falseCount);
                    ADD_FAILURE() << typeName(l.type) << " " << getBinopStr(op) << " " << typeName(r.type)
                                  << " was accepted";
                } catch (const NotImplementedException& error) {
                    EXPECT_STREQ(error.what(), UNIMPLEMENTED_SELECT) << typeName(l.type) << " vs " << typeName(r.type);
                }
            }
        }
    }
}

} // namespace orvane::comparison_test
