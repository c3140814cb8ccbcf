#include "planner/rewriters/binop_rewriter.hpp"

#include <utility>
#include <vector>

#include "parser/atom.hpp"
#include "parser/rule.hpp"

namespace orvane {

namespace {

bool isSimpleBuiltin(const Atom& atom) {
    return atom.getType() == AtomType::BUILTIN && !atom.isOrBuiltin();
}

bool isOrBuiltin(const Atom& atom) {
    return atom.getType() == AtomType::BUILTIN && atom.isOrBuiltin();
}

// Comparison i of a builtin: terms 2i and 2i+1 under binop i.
bool sameComparison(const Atom& left, uint64 i, const Atom& right, uint64 j) {
    const auto& l = left.getTerms();
    const auto& r = right.getTerms();
    return Atom::isEqualBuiltins(l[2 * i], l[2 * i + 1], left.getBinop(i), r[2 * j], r[2 * j + 1], right.getBinop(j));
}

} // namespace

void BinopRewriter::rewrite(Rule& rule) {
    for (auto& atom : rule.getBody()) {
        if (isOrBuiltin(atom)) {
            removeDuplicates(atom);
        }
    }
    while (removeDuplicatesBinops(rule)) {
    }
}

void removeBuiltins(Atom& atom, const std::unordered_set<uint64>& indexes) {
    if (indexes.empty()) {
        return;
    }
    const auto& terms = atom.getTerms();
    std::vector<Term> keptTerms;
    std::vector<Binop> keptBinops;
    for (uint64 i = 0; i < atom.getBuiltinsSize(); i++) {
        if (indexes.count(i) == 0) {
            keptTerms.push_back(terms[2 * i]);
            keptTerms.push_back(terms[2 * i + 1]);
            keptBinops.push_back(atom.getBinop(i));
        }
    }
    atom.setTerms(std::move(keptTerms));
    atom.setBinops(std::move(keptBinops));
}

void removeDuplicates(Atom& atom) {
    const uint64 comparisons = atom.getBuiltinsSize();
    std::unordered_set<uint64> repeated;
    for (uint64 i = 0; i + 1 < comparisons; i++) {
        for (uint64 j = i + 1; j < comparisons; j++) {
            if (sameComparison(atom, i, atom, j)) {
                repeated.insert(i);
            }
        }
    }
    removeBuiltins(atom, repeated);
}

bool removeDuplicatesBinops(Rule& rule) {
    auto& body = rule.getBody();
    std::unordered_set<uint64> redundant;
    for (uint64 i = 0; i < body.size(); i++) {
        if (redundant.count(i) != 0 || !isSimpleBuiltin(body[i])) {
            continue;
        }
        for (uint64 j = i + 1; j < body.size(); j++) {
            if (isSimpleBuiltin(body[j]) && sameComparison(body[i], 0, body[j], 0)) {
                redundant.insert(i);
            }
        }
    }
    for (uint64 i = 0; i < body.size(); i++) {
        if (redundant.count(i) != 0 || !isSimpleBuiltin(body[i])) {
            continue;
        }
        for (uint64 b = 0; b < body.size(); b++) {
            if (!isOrBuiltin(body[b])) {
                continue;
            }
            for (uint64 k = 0; k < body[b].getBuiltinsSize(); k++) {
                if (sameComparison(body[i], 0, body[b], k)) {
                    redundant.insert(b);
                    break;
                }
            }
        }
    }
    if (redundant.empty()) {
        return false;
    }
    std::vector<Atom> kept;
    for (uint64 i = 0; i < body.size(); i++) {
        if (redundant.count(i) == 0) {
            kept.push_back(std::move(body[i]));
        }
    }
    rule.setBody(std::move(kept));
    return true;
}

} // namespace orvane
