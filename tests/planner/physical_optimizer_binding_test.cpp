#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planner/physical/physical_optimizer.hpp"
#include "planner_engine_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

using Columns = std::vector<std::vector<uint64>>;

struct BindingCase {
    const char* program;
    Columns atomColumns;
    Columns atomPositions;
    std::vector<LogicalTypeId> columnTypes;
};

// Rule columns are numbered as atoms first bind their variables; anonymous terms get none; an
// assignment's target comes first in its columns, and an unsigned difference is signed.
TEST(PhysicalOptimizerBindingTest, VariablesGetColumnsAndTypes) {
    using T = LogicalTypeId;
    const std::vector<BindingCase> cases = {
        // The rewriters give a repeated variable a column of its own and compare the two.
        {"p(1, 1). h(X) :- p(X, X).", {{0, 1}, {0, 1}}, {{0, 1}, {}}, {T::UTINYINT, T::UTINYINT}},
        {"q(1, 2). h(Y) :- q(_, Y).", {{0}}, {{1}}, {T::UTINYINT}},
        {"u(4000000000, 1). h(D) :- u(X, Z), D = X - Z.", {{0, 1}, {2, 0, 1}}, {{0, 1}, {}},
         {T::UINTEGER, T::UTINYINT, T::BIGINT}},
        {"u(4000000000, 1). h(D) :- u(X, Z), D = X + Z.", {{0, 1}, {2, 0, 1}}, {{0, 1}, {}},
         {T::UINTEGER, T::UTINYINT, T::UBIGINT}},
    };
    for (const auto& c : cases) {
        PlannerEngine engine(1);
        auto rules = engine.parse(c.program);
        ASSERT_EQ(rules.size(), 1u) << c.program;
        Planner(&engine.context, false).executeRewriters(rules);
        PhysicalOptimizer optimizer(engine.context, false);
        optimizer.findColsAndTypes(rules[0]);
        EXPECT_EQ(optimizer.getAtomColumns(), c.atomColumns) << c.program << " rewritten " << rules[0].toString();
        EXPECT_EQ(optimizer.getAtomPositions(), c.atomPositions) << c.program;
        std::vector<LogicalTypeId> types;
        for (const auto& type : optimizer.getColumnTypes()) {
            types.push_back(type.id());
        }
        EXPECT_EQ(types, c.columnTypes) << c.program;
        optimizer.clear();
        optimizer.findColsAndTypes(rules[0]);
        EXPECT_EQ(optimizer.getHeadColumns().size(), 1u);
        EXPECT_EQ(optimizer.getAtomColumns().at(0).at(0), 0u) << "columns start at 0 again after clear";
    }
}

} // namespace
