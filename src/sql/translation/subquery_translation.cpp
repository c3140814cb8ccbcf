#include "sql/translation/subquery_translation.hpp"

#include <algorithm>
#include <variant>

#include "parser/predicate.hpp"

#include "sql/translation/atom_builders.hpp"
#include "sql/translation/datalog_generator.hpp"
#include "sql/translation/sql_query_normalizer.hpp"
#include "sql/translation/statement_shapes.hpp"
#include "sql/translation/translation_messages.hpp"
#include "sql/translation/where_translation.hpp"

namespace orvane::sql {

namespace msg = translation_messages;

namespace {

void collectOuterColumns(const ValueExpr& expression, const TableColumns& outer, NameSet& out) {
    for (const ValuePrimary& primary : expression.getValues()) {
        if (primary.isSubExpr()) {
            collectOuterColumns(*primary.getSubExpr(), outer, out);
            continue;
        }
        const QualifiedName& name = primary.getQualifier();
        if (!primary.isIsConstant() && !name.tableQualifier.empty() && outer.contains(name.tableQualifier)) {
            out.insert(SQLQuery::getVariableName(name.tableQualifier, name.columnName));
        }
    }
}

// Every condition at any depth: an outer column left out would stay unbound in the
// auxiliary rule.
void collectOuterColumns(const Where& where, const TableColumns& outer, NameSet& out) {
    for (const WhereItem& item : where.getItems()) {
        switch (item.index()) {
        case WHERE_PREDICATE:
            collectOuterColumns(std::get<Predicate>(item).getValue1(), outer, out);
            collectOuterColumns(std::get<Predicate>(item).getValue2(), outer, out);
            break;
        case WHERE_GROUP:
            collectOuterColumns(std::get<WhereGroup>(item).getWhere(), outer, out);
            break;
        case WHERE_IN:
            collectOuterColumns(std::get<InPredicate>(item).expr, outer, out);
            for (const ValueExpr& value : std::get<InPredicate>(item).inList) {
                collectOuterColumns(value, outer, out);
            }
            break;
        case WHERE_SUBQUERY:
            collectOuterColumns(std::get<SubqueryPredicate>(item).expr, outer, out);
            break;
        default:
            break;
        }
    }
}

std::vector<Term> variables(const std::vector<std::string>& names) {
    std::vector<Term> terms;
    for (const std::string& name : names) {
        terms.push_back(Term::createVariable(std::string(name)));
    }
    return terms;
}

// The value a scalar subquery aggregates. COUNT(*) counts a constant assigned in the body,
// so that rows whose columns are NULL count as well; an expression is assigned to a fresh
// variable first.
Term aggregatedTerm(const SQLStatement& subquery, std::vector<Atom>& body, SQLQuery& query) {
    Term term = isCountStar(subquery, 0) ? Term(Value(int64(1)))
                                         : generateTermFromValueExpr(subquery.getSelect().getItems()[0]);
    if (term.getType() == TermType::VARIABLE) {
        return term;
    }
    return assignToFreshVariable(std::move(term), body, query);
}

std::vector<Term> aggregateTerms(Term&& aggregated) {
    std::vector<Term> terms;
    terms.push_back(std::move(aggregated));
    terms.push_back(Term::createVariable(SQLQuery::ID_VAR));
    return terms;
}

// P(V) :- V = f{...} for a subquery nested in a subquery's WHERE; appends P(V) and the
// comparison of the left side with V to the enclosing body.
bool appendNestedScalar(SubqueryPredicate& condition, std::vector<Atom>& body, SQLQuery& query,
                        TranslationResult& result, std::string& error) {
    validateScalarSubquery(*condition.subquery, error);
    if (!error.empty()) {
        return false;
    }
    std::optional<std::vector<Atom>> nested = generateSubqueryBody(*condition.subquery, query, result, error);
    if (!nested) {
        return false;
    }
    Term aggregated = aggregatedTerm(*condition.subquery, *nested, query);
    const std::string value = query.generateVarName();
    Atom aggregate = Atom::createAggregateAtom(condition.subquery->getSelect().getAggFunctions()[0], Binop::EQUAL,
                                               Binop::NONE, Term::createVariable(std::string(value)), Term(),
                                               aggregateTerms(std::move(aggregated)), std::move(*nested), {});
    orvane::Predicate* predicate = query.catalog.createPredicate(query.generatePredicateName(), 1);
    std::vector<Term> head;
    head.push_back(Term::createVariable(std::string(value)));
    std::vector<Term> use = head;
    result.rules.emplace_back(Atom::createClassicalAtom(predicate, std::move(head)), std::move(aggregate));
    body.push_back(Atom::createClassicalAtom(predicate, std::move(use)));
    body.push_back(builtinAtom(generateTermFromValueExpr(condition.expr), Term::createVariable(std::string(value)),
                               static_cast<Binop>(condition.op)));
    return true;
}

// The outer alias map of a subquery: the root statement's tables as the translation knows them.
TableColumns rootTables(SQLQuery& query) {
    TableColumns tables;
    for (const FromItem& item : query.statement.getFrom().getItems()) {
        if (query.tableColumns.contains(item.getAlias())) {
            tables[item.getAlias()] = query.tableColumns.at(item.getAlias());
        }
    }
    for (const SQLStatement& subquery : query.statement.getFrom().getSubQueries()) {
        if (query.tableColumns.contains(subquery.getAlias())) {
            tables[subquery.getAlias()] = query.tableColumns.at(subquery.getAlias());
        }
    }
    return tables;
}

// The single column of an expression, if it is nothing else.
const QualifiedName* soleColumn(const ValueExpr& expression) {
    const std::vector<ValuePrimary>& operands = expression.getValues();
    return operands.size() == 1 && isColumnReference(operands[0]) ? &operands[0].getQualifier() : nullptr;
}

// Whether some outer column is not equated, at the top of the subquery's WHERE, with a column
// of the subquery's own tables: only such an equality binds it inside the auxiliary rule.
bool needsOuterKeys(const SQLStatement& subquery, const std::vector<std::string>& outer, const TableColumns& root) {
    NameSet equated;
    for (const WhereItem& item : subquery.getWhere().getItems()) {
        if (item.index() != WHERE_PREDICATE || std::get<Predicate>(item).getOp() != SQLBinop::EQUAL) {
            continue;
        }
        const QualifiedName* left = soleColumn(std::get<Predicate>(item).getValue1());
        const QualifiedName* right = soleColumn(std::get<Predicate>(item).getValue2());
        if (left == nullptr || right == nullptr || root.contains(left->tableQualifier) == root.contains(right->tableQualifier)) {
            continue;
        }
        const QualifiedName& outerColumn = root.contains(left->tableQualifier) ? *left : *right;
        equated.insert(SQLQuery::getVariableName(outerColumn.tableQualifier, outerColumn.columnName));
    }
    for (const std::string& variable : outer) {
        if (!equated.contains(variable)) {
            return true;
        }
    }
    return false;
}

// The atom of an enclosing table, over the same variables as in the enclosing rule.
Atom enclosingTableAtom(const std::string& alias, SQLQuery& query, TranslationResult& result) {
    std::vector<FromItem>& items = query.statement.getFrom().getItems();
    for (uint64 i = 0; i < items.size(); i++) {
        if (items[i].getAlias() != alias) {
            continue;
        }
        if (items[i].getType() == FromItemType::EXTERNAL_TABLE && i > 0) {
            return generateAtomFromTable(alias, query);
        }
        return *generateFromItemAtom(items[i], i == 0, query, result);
    }
    for (const SQLStatement& subquery : query.statement.getFrom().getSubQueries()) {
        if (subquery.getAlias() == alias) {
            return generateSubqueryAtom(subquery, query);
        }
    }
    return Atom(AtomType::CLASSICAL, false);
}

// K(outer columns) :- the enclosing tables they belong to, as a set: joined into the
// subquery's body it binds outer columns that only an inequality or an expression names,
// without repeating a subquery row for enclosing rows that agree on those columns.
Atom outerKeysAtom(const std::vector<std::string>& outer, const TableColumns& root, SQLQuery& query,
                   TranslationResult& result) {
    std::vector<Atom> tables;
    NameSet aliases;
    for (const std::string& variable : outer) {
        for (const auto& [alias, columns] : root.entries()) {
            if (SQLQuery::isVariableOf(variable, alias) && aliases.insert(alias)) {
                tables.push_back(enclosingTableAtom(alias, query, result));
            }
        }
    }
    // A table function reads only as the first atom of a body.
    std::stable_partition(tables.begin(), tables.end(),
                          [](const Atom& atom) { return atom.getType() == AtomType::EXTERNAL; });
    orvane::Predicate* keys =
        query.catalog.createPredicate(query.generatePredicateName(), static_cast<uint32>(outer.size()));
    keys->setDistinct();
    result.rules.emplace_back(Atom::createClassicalAtom(keys, variables(outer)), std::move(tables));
    return Atom::createClassicalAtom(keys, variables(outer));
}

// Joins the outer keys into the body when an outer column would otherwise stay unbound.
void bindOuterColumns(const SQLStatement& subquery, const std::vector<std::string>& outer, std::vector<Atom>& body,
                      SQLQuery& query, TranslationResult& result) {
    const TableColumns root = rootTables(query);
    if (needsOuterKeys(subquery, outer, root)) {
        // After a leading table function, which reads only as the first atom.
        const bool leadingSource = !body.empty() && body[0].getType() == AtomType::EXTERNAL;
        body.insert(body.begin() + (leadingSource ? 1 : 0), outerKeysAtom(outer, root, query, result));
    }
}

} // namespace

void validateScalarSubquery(const SQLStatement& subquery, std::string& error) {
    if (subquery.getSelect().getItems().size() != 1) {
        error = msg::SCALAR_SUBQUERY_ONE_COLUMN;
    } else if (subquery.getSelect().getAggFunctions()[0] == AggregateFunctionType::NONE) {
        error = msg::SCALAR_SUBQUERY_AGGREGATE;
    }
}

std::vector<std::string> getOuterColumns(const SQLStatement& subquery, const TableColumns& outer) {
    NameSet names;
    collectOuterColumns(subquery.getWhere(), outer, names);
    for (const ValueExpr& item : subquery.getSelect().getItems()) {
        collectOuterColumns(item, outer, names);
    }
    return names.names();
}

std::optional<std::vector<Atom>> generateSubqueryBody(SQLStatement& subquery, SQLQuery& query,
                                                      TranslationResult& result, std::string& error) {
    SQLQuery nested(subquery, query.catalog);
    nested.nameCounter = query.nameCounter;
    const TableColumns outer = rootTables(query);
    SqlQueryNormalizer normalizer(nested);
    normalizer.setOuterColumnsMap(outer);
    normalizer.normalize();
    if (!normalizer.error.empty()) {
        error = normalizer.error;
        return std::nullopt;
    }
    // A subquery table named like an enclosing one would share its column variables and be
    // taken for a correlation.
    for (const FromItem& item : subquery.getFrom().getItems()) {
        if (outer.contains(item.getAlias())) {
            error = msg::tableExists(item.getAlias());
            return std::nullopt;
        }
    }
    for (const SQLStatement& from : subquery.getFrom().getSubQueries()) {
        if (outer.contains(from.getAlias())) {
            error = msg::tableExists(from.getAlias());
            return std::nullopt;
        }
    }
    query.nameCounter = nested.nameCounter;
    for (const auto& [alias, columns] : nested.tableColumns.entries()) {
        query.tableColumns[alias] = columns;
    }

    std::vector<Atom> body;
    for (SQLStatement& from : subquery.getFrom().getSubQueries()) {
        generateRules(from, query, result);
        if (!result.error.empty()) {
            error = result.error;
            return std::nullopt;
        }
        body.push_back(generateSubqueryAtom(from, query));
    }
    std::vector<FromItem>& items = subquery.getFrom().getItems();
    for (uint64 i = 0; i < items.size(); i++) {
        std::optional<Atom> atom = generateFromItemAtom(items[i], i == 0, query, result);
        if (!atom) {
            error = msg::SUBQUERY_FROM_EXTERNAL_ONLY;
            return std::nullopt;
        }
        body.push_back(std::move(*atom));
    }
    for (WhereItem& item : subquery.getWhere().getItems()) {
        switch (item.index()) {
        case WHERE_PREDICATE: {
            const auto& condition = std::get<Predicate>(item);
            if (condition.getOp() == SQLBinop::LIKE) {
                std::optional<Atom> like = generateLikeAtom(condition, error);
                if (!like) {
                    return std::nullopt;
                }
                body.push_back(std::move(*like));
            } else if (condition.getOp() == SQLBinop::IS_NULL || condition.getOp() == SQLBinop::IS_NOT_NULL) {
                body.push_back(generateIsNullAtom(condition, condition.getOp() == SQLBinop::IS_NOT_NULL));
            } else {
                body.push_back(generateBuiltinFromPredCondition(condition));
            }
            break;
        }
        case WHERE_GROUP:
            generateBinopAtoms(body, std::get<WhereGroup>(item).getWhere(), query, result, error);
            break;
        case WHERE_SUBQUERY:
            appendNestedScalar(std::get<SubqueryPredicate>(item), body, query, result, error);
            break;
        case WHERE_IN: {
            auto& condition = std::get<InPredicate>(item);
            if (condition.subquery) {
                for (Atom& atom : generateInSubqueryAtoms(condition, query, result, error)) {
                    body.push_back(std::move(atom));
                }
            } else {
                ClauseList clauses = inListToCnf(condition);
                appendClauses(clauses, body);
            }
            break;
        }
        default:
            break;
        }
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    for (SQLOperator op : subquery.getWhere().getOps()) {
        if (op == SQLOperator::OR) {
            error = msg::OR_IN_SUBQUERY;
            return std::nullopt;
        }
    }
    return body;
}

std::vector<Atom> generateScalarSubqueryAtoms(SubqueryPredicate& condition, SQLQuery& query, TranslationResult& result,
                                              std::string& error) {
    validateScalarSubquery(*condition.subquery, error);
    if (!error.empty()) {
        return {};
    }
    const TableColumns outerTables = query.tableColumns;
    std::optional<std::vector<Atom>> body = generateSubqueryBody(*condition.subquery, query, result, error);
    if (!body) {
        return {};
    }
    Term aggregated = aggregatedTerm(*condition.subquery, *body, query);
    const std::vector<std::string> outer = getOuterColumns(*condition.subquery, outerTables);
    bindOuterColumns(*condition.subquery, outer, *body, query, result);
    const std::vector<ValuePrimary>& left = condition.expr.getValues();
    const bool constantLeft = left.size() == 1 && !left[0].isSubExpr() && left[0].isIsConstant();

    std::vector<Term> head = variables(outer);
    Term guard;
    Binop lower = Binop::EQUAL;
    if (constantLeft) {
        guard = generateTermFromValueExpr(condition.expr);
        lower = static_cast<Binop>(condition.op);
    } else {
        guard = Term::createVariable(query.generateVarName());
        head.push_back(guard);
    }
    Atom aggregate = Atom::createAggregateAtom(condition.subquery->getSelect().getAggFunctions()[0], lower, Binop::NONE,
                                               std::move(guard), Term(), aggregateTerms(std::move(aggregated)),
                                               std::move(*body), variables(outer));
    orvane::Predicate* predicate =
        query.catalog.createPredicate(query.generatePredicateName(), static_cast<uint32>(head.size()));
    result.rules.emplace_back(Atom::createClassicalAtom(predicate, std::move(head)), std::move(aggregate));

    std::vector<Atom> atoms;
    std::vector<Term> use = variables(outer);
    if (constantLeft) {
        atoms.push_back(Atom::createClassicalAtom(predicate, std::move(use)));
    } else if (condition.op == SQLBinop::EQUAL) {
        use.push_back(generateTermFromValueExpr(condition.expr));
        atoms.push_back(Atom::createClassicalAtom(predicate, std::move(use)));
    } else {
        Term value = Term::createVariable(query.generateVarName());
        use.push_back(value);
        atoms.push_back(Atom::createClassicalAtom(predicate, std::move(use)));
        atoms.push_back(
            builtinAtom(generateTermFromValueExpr(condition.expr), std::move(value), static_cast<Binop>(condition.op)));
    }
    return atoms;
}

std::vector<Atom> generateInSubqueryAtoms(InPredicate& condition, SQLQuery& query, TranslationResult& result,
                                          std::string& error) {
    SQLStatement& subquery = *condition.subquery;
    if (subquery.getSelect().getItems().size() != 1) {
        error = msg::IN_SUBQUERY_ONE_COLUMN;
        return {};
    }
    if (subquery.getSelect().getAggFunctions()[0] != AggregateFunctionType::NONE) {
        // x IN (SELECT MAX(...)) is the comparison x = (SELECT MAX(...)), NOT IN its negation.
        SubqueryPredicate scalar;
        scalar.op = condition.negated ? SQLBinop::UNEQUAL : SQLBinop::EQUAL;
        scalar.expr = condition.expr;
        scalar.subquery = std::move(condition.subquery);
        std::vector<Atom> atoms = generateScalarSubqueryAtoms(scalar, query, result, error);
        condition.subquery = std::move(scalar.subquery);
        return atoms;
    }
    const TableColumns outerTables = query.tableColumns;
    std::optional<std::vector<Atom>> body = generateSubqueryBody(subquery, query, result, error);
    if (!body) {
        return {};
    }
    const std::vector<std::string> outer = getOuterColumns(subquery, outerTables);
    bindOuterColumns(subquery, outer, *body, query, result);
    std::vector<Term> head = variables(outer);
    head.push_back(generateTermFromValueExpr(subquery.getSelect().getItems()[0]));
    orvane::Predicate* predicate =
        query.catalog.createPredicate(query.generatePredicateName(), static_cast<uint32>(head.size()));
    // IN tests membership: a value the subquery yields twice must not double the outer row.
    predicate->setDistinct();
    result.rules.emplace_back(Atom::createClassicalAtom(predicate, std::move(head)), std::move(*body));

    std::vector<Term> use = variables(outer);
    use.push_back(generateTermFromValueExpr(condition.expr));
    Atom atom = Atom::createClassicalAtom(predicate, std::move(use));
    atom.setNegative(condition.negated);
    std::vector<Atom> atoms;
    atoms.push_back(std::move(atom));
    return atoms;
}

} // namespace orvane::sql
