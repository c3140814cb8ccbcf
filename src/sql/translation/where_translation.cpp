#include "sql/translation/where_translation.hpp"

#include <variant>

#include "sql/translation/atom_builders.hpp"
#include "sql/translation/subquery_translation.hpp"
#include "sql/translation/translation_messages.hpp"

namespace orvane::sql {

namespace msg = translation_messages;

namespace {

ClauseList unitClauses(std::vector<Atom>&& atoms) {
    ClauseList clauses;
    for (Atom& atom : atoms) {
        clauses.emplace_back();
        clauses.back().push_back(std::move(atom));
    }
    return clauses;
}

ClauseList unitClause(Atom&& atom) {
    ClauseList clauses(1);
    clauses[0].push_back(std::move(atom));
    return clauses;
}

// The refusal of an item that the list's shape does not allow, checked before anything of
// the list is translated: LIKE in a group or beside OR, a subquery beside OR (its atoms are
// no comparisons an OR-builtin could hold).
std::string shapeRefusal(const Where& where, bool grouped) {
    bool hasOr = false;
    for (SQLOperator op : where.getOps()) {
        hasOr = hasOr || op == SQLOperator::OR;
    }
    for (const WhereItem& item : where.getItems()) {
        if (item.index() == WHERE_PREDICATE && std::get<Predicate>(item).getOp() == SQLBinop::LIKE) {
            if (grouped) {
                return msg::LIKE_IN_GROUP;
            }
            if (hasOr) {
                return msg::LIKE_IN_OR;
            }
        }
    }
    if (!hasOr || grouped) {
        return "";
    }
    for (const WhereItem& item : where.getItems()) {
        if (item.index() == WHERE_SUBQUERY) {
            return msg::SUBQUERY_IN_OR;
        }
        if (item.index() == WHERE_IN && std::get<InPredicate>(item).subquery) {
            return msg::IN_SUBQUERY_IN_OR;
        }
    }
    return "";
}

} // namespace

void generateBinopAtoms(std::vector<Atom>& body, Where& where, SQLQuery& query, TranslationResult& result,
                        std::string& error) {
    if (where.empty()) {
        return;
    }
    std::vector<Atom> extra;
    ClauseList clauses = whereItemsToCnf(where, false, extra, query, result, error);
    if (!error.empty()) {
        return;
    }
    for (Atom& atom : extra) {
        body.push_back(std::move(atom));
    }
    appendClauses(clauses, body);
}

ClauseList whereItemsToCnf(Where& where, bool grouped, std::vector<Atom>& extra, SQLQuery& query,
                           TranslationResult& result, std::string& error) {
    if (where.empty()) {
        return {};
    }
    error = shapeRefusal(where, grouped);
    if (!error.empty()) {
        return {};
    }
    std::vector<WhereItem>& items = where.getItems();
    const std::vector<SQLOperator>& ops = where.getOps();
    ClauseList accumulator;
    ClauseList segment;
    bool firstSegment = true;
    for (uint64 i = 0; i < items.size(); i++) {
        ClauseList clauses = whereItemToCnf(items[i], grouped, extra, query, result, error);
        if (!error.empty()) {
            return {};
        }
        for (Clause& clause : clauses) {
            segment.push_back(std::move(clause));
        }
        const bool segmentEnds = i + 1 == items.size() || (i < ops.size() && ops[i] == SQLOperator::OR);
        if (!segmentEnds) {
            continue;
        }
        // Every clause becomes a body atom: refuse a normal form that would not fit.
        const uint64 size = firstSegment ? segment.size() : accumulator.size() * segment.size();
        if (size > msg::MAX_WHERE_CLAUSES) {
            error = msg::whereTooLarge(where.toStringCondition());
            return {};
        }
        accumulator = firstSegment ? std::move(segment) : distributeBinopAtoms(accumulator, segment);
        segment.clear();
        firstSegment = false;
    }
    return accumulator;
}

ClauseList whereItemToCnf(WhereItem& item, bool grouped, std::vector<Atom>& extra, SQLQuery& query,
                          TranslationResult& result, std::string& error) {
    switch (item.index()) {
    case WHERE_PREDICATE: {
        const auto& condition = std::get<Predicate>(item);
        if (condition.getOp() == SQLBinop::LIKE) {
            std::optional<Atom> like = generateLikeAtom(condition, error);
            if (!like) {
                return {};
            }
            extra.push_back(std::move(*like));
            return ClauseList(1);
        }
        if (condition.getOp() == SQLBinop::IS_NULL || condition.getOp() == SQLBinop::IS_NOT_NULL) {
            return unitClause(generateIsNullAtom(condition, condition.getOp() == SQLBinop::IS_NOT_NULL));
        }
        return unitClause(generateBuiltinFromPredCondition(condition));
    }
    case WHERE_GROUP:
        return whereItemsToCnf(std::get<WhereGroup>(item).getWhere(), true, extra, query, result, error);
    case WHERE_SUBQUERY:
        if (grouped) {
            error = msg::SUBQUERY_IN_GROUP;
            return {};
        }
        return unitClauses(generateScalarSubqueryAtoms(std::get<SubqueryPredicate>(item), query, result, error));
    case WHERE_IN: {
        auto& condition = std::get<InPredicate>(item);
        if (!condition.subquery) {
            return inListToCnf(condition);
        }
        if (grouped) {
            error = msg::IN_SUBQUERY_IN_GROUP;
            return {};
        }
        return unitClauses(generateInSubqueryAtoms(condition, query, result, error));
    }
    default:
        return {};
    }
}

ClauseList distributeBinopAtoms(const ClauseList& left, const ClauseList& right) {
    ClauseList clauses;
    clauses.reserve(left.size() * right.size());
    for (const Clause& a : left) {
        for (const Clause& b : right) {
            Clause clause;
            for (const Atom& atom : a) {
                clause.push_back(atom.clone());
            }
            for (const Atom& atom : b) {
                clause.push_back(atom.clone());
            }
            clauses.push_back(std::move(clause));
        }
    }
    return clauses;
}

ClauseList inListToCnf(const InPredicate& condition) {
    const Term left = generateTermFromValueExpr(condition.expr);
    auto comparison = [&left](const ValueExpr& value, Binop op) {
        return builtinAtom(Term(left), generateTermFromValueExpr(value), op);
    };
    ClauseList clauses;
    if (condition.negated) {
        for (const ValueExpr& value : condition.inList) {
            clauses.push_back({});
            clauses.back().push_back(comparison(value, Binop::UNEQUAL));
        }
        return clauses;
    }
    if (condition.inList.empty()) {
        return clauses;
    }
    Clause alternatives;
    for (const ValueExpr& value : condition.inList) {
        alternatives.push_back(comparison(value, Binop::EQUAL));
    }
    clauses.emplace_back();
    if (alternatives.size() == 1) {
        clauses.back().push_back(std::move(alternatives[0]));
    } else {
        clauses.back().push_back(Atom::createOrBuiltinAtom(alternatives));
    }
    return clauses;
}

std::string getAtomPushdownTarget(const Atom& atom, const TableColumns& pushdown) {
    if (atom.getType() == AtomType::AGGREGATION) {
        return "";
    }
    std::vector<std::string> variables;
    atom.getVariablesList(variables);
    std::string target;
    for (const std::string& variable : variables) {
        std::string owner;
        for (const auto& [alias, columns] : pushdown.entries()) {
            if (SQLQuery::isVariableOf(variable, alias) &&
                columns.contains(variable.substr(0, variable.size() - alias.size() - 1))) {
                owner = alias;
                break;
            }
        }
        if (owner.empty() || (!target.empty() && target != owner)) {
            return "";
        }
        target = owner;
    }
    return target;
}

void convertToSourcingRuleVars(Atom& atom, const std::string& alias, const NameSet& columns) {
    for (const std::string& column : columns) {
        atom.replaceVariable(SQLQuery::getVariableName(alias, column), column);
    }
}

} // namespace orvane::sql
