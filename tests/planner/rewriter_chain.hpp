#pragma once

#include <memory>
#include <string>
#include <vector>

#include "planner/rewriters/arith_rewriter.hpp"
#include "planner/rewriters/binop_rewriter.hpp"
#include "planner/rewriters/ext_atom_rewriter.hpp"
#include "planner/rewriters/filter_push_down_rewriter.hpp"
#include "planner/rewriters/variables_rewriter.hpp"
#include "planner_test_support.hpp"

namespace orvane::testing {

// The per-rule chain in its fixed order; a test runs it up to the rewriter it examines.
enum class ChainStep { BINOP = 1, VARIABLES = 2, EXTERNAL = 3, ARITH = 4, PUSH_DOWN = 5 };

inline std::vector<std::unique_ptr<Rewriter>> makeChain(TestEngine& engine, ChainStep last) {
    std::vector<std::unique_ptr<Rewriter>> chain;
    chain.push_back(std::make_unique<BinopRewriter>());
    chain.push_back(std::make_unique<VariablesRewriter>(engine));
    chain.push_back(std::make_unique<ExtAtomRewriter>(engine));
    chain.push_back(std::make_unique<ArithRewriter>());
    chain.push_back(std::make_unique<FilterPushDownRewriter>());
    chain.resize(static_cast<size_t>(last));
    return chain;
}

// The program's facts are stored and its one rule is rewritten by a fresh chain.
inline std::string rewriteRule(const std::string& program, ChainStep last) {
    TestEngine engine;
    auto rules = parseRules(engine, program);
    EXPECT_EQ(rules.size(), 1u) << program;
    if (rules.size() != 1) {
        return "";
    }
    for (auto& rewriter : makeChain(engine, last)) {
        rewriter->rewrite(rules[0]);
    }
    return rules[0].toString();
}

} // namespace orvane::testing
