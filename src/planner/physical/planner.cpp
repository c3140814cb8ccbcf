#include "planner/physical/planner.hpp"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/common_type.hpp"
#include "engine/catalog/client_context.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "execution/pipeline/physical_rule.hpp"
#include "planner/rewriters/arith_rewriter.hpp"
#include "planner/rewriters/binop_rewriter.hpp"
#include "planner/physical/client_rewriter_context.hpp"
#include "planner/rewriters/ext_atom_rewriter.hpp"
#include "planner/rewriters/filter_push_down_rewriter.hpp"
#include "planner/physical/physical_optimizer.hpp"
#include "planner/rewriters/variables_rewriter.hpp"

namespace orvane {

namespace {

bool hasUnknownType(const std::vector<LogicalType>& types) {
    for (const LogicalType& type : types) {
        if (type.id() == LogicalTypeId::UNKNOWN) {
            return true;
        }
    }
    return false;
}

} // namespace

Planner::Planner(ClientContext* context, bool recursive) : context(context), recursive(recursive) {}

std::vector<std::shared_ptr<PhysicalRule>> Planner::plan(std::vector<Rule>& rules) {
    std::vector<std::shared_ptr<PhysicalRule>> result;
    executeRewriters(rules);
    setHeadTypes(rules);
    executeOptimizer(rules, result);
    return result;
}

void Planner::executeRewriters(std::vector<Rule>& rules) {
    ClientRewriterContext rewriterContext(*context);
    BinopRewriter binops;
    VariablesRewriter variables(rewriterContext);
    ExtAtomRewriter externals(rewriterContext);
    ArithRewriter arithmetic;
    FilterPushDownRewriter pushDown;
    Rewriter* chain[] = {&binops, &variables, &externals, &arithmetic, &pushDown};
    for (Rule& rule : rules) {
        for (Rewriter* rewriter : chain) {
            rewriter->rewrite(rule);
        }
    }
}

void Planner::setHeadTypes(std::vector<Rule>& rules) {
    if (recursive) {
        // Every iterated head starts its deltas before any rule is tested for rows, so that a
        // predicate whose own rules are skipped is still read through its delta.
        for (Rule& rule : rules) {
            for (const Atom& head : rule.getHead()) {
                if (head.getType() == AtomType::CLASSICAL) {
                    auto& tables = context->schema()->getPredicateTable(head.getPredicate());
                    if (tables->isRecursive()) {
                        tables->initializeDelta();
                    }
                }
            }
        }
    }
    PhysicalOptimizer optimizer(*context, recursive);
    std::vector<std::unordered_map<Predicate*, std::vector<LogicalType>>> headTypes;
    for (Rule& rule : rules) {
        headTypes.push_back(optimizer.getHeadTypes(rule));
        optimizer.clear();
    }
    // Only the columns that disagree change, each to the common type of the two sides.
    for (const auto& types : headTypes) {
        for (const auto& [predicate, produced] : types) {
            auto& tables = context->schema()->getPredicateTable(predicate);
            const std::vector<LogicalType> current = tables->getTypes();
            if (!hasUnknownType(current)) {
                tables->updateTypes(produced);
                continue;
            }
            std::vector<LogicalType> merged = current;
            for (uint64 i = 0; i < merged.size() && i < produced.size(); i++) {
                if (merged[i].id() == LogicalTypeId::UNKNOWN) {
                    merged[i] = produced[i];
                } else if (produced[i].id() != LogicalTypeId::UNKNOWN) {
                    const LogicalType common = getCommonType(merged[i], produced[i], Operator::NONE);
                    if (common.id() != LogicalTypeId::UNKNOWN) {
                        merged[i] = common;
                    }
                }
            }
            tables->setTypes(merged);
        }
    }
}

void Planner::executeOptimizer(std::vector<Rule>& rules, std::vector<std::shared_ptr<PhysicalRule>>& out) {
    PhysicalOptimizer optimizer(*context, recursive);
    for (Rule& rule : rules) {
        auto physicalRules = optimizer.optimize(rule);
        out.insert(out.end(), physicalRules.begin(), physicalRules.end());
        optimizer.clear();
    }
    skippedRules = optimizer.hasSkippedRules();
}

} // namespace orvane
