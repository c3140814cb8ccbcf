#include "sql/translation/atom_builders.hpp"

#include "sql/translation/sql_query_normalizer.hpp"
#include "sql/translation/translation_messages.hpp"

namespace orvane::sql {

namespace msg = translation_messages;

namespace {

inline constexpr const char* COLUMNS_MAPPING = "columns_mapping";

Term primaryTerm(const ValuePrimary& primary) {
    if (primary.isSubExpr()) {
        Term term = generateTermFromValueExpr(*primary.getSubExpr());
        if (term.getType() == TermType::ARITH) {
            term.setParenthesized(true);
        }
        return term;
    }
    if (primary.isIsConstant()) {
        return Term(primary.getValue().clone());
    }
    const QualifiedName& name = primary.getQualifier();
    return Term::createVariable(SQLQuery::getVariableName(name.tableQualifier, name.columnName));
}

// The declared columns of a predicate table, or COL_0 ... up to its arity.
std::vector<std::string> predicateTableColumns(const FromItem& item) {
    if (!item.getPredicateColumns().empty()) {
        return item.getPredicateColumns();
    }
    std::vector<std::string> columns;
    for (int32 i = 0; i < item.getPredicateArity(); i++) {
        columns.push_back(SqlQueryNormalizer::POSITIONAL_COLUMN_PREFIX + std::to_string(i));
    }
    return columns;
}

Atom externalAtom(FromItem& item, std::vector<Term>&& terms) {
    return Atom::createExternalAtom(cloneParameters(item.getNamedParameters()), cloneValues(item.getInputValues()),
                                    std::string(item.getExtTableName()), std::move(terms));
}

} // namespace

Term generateTermFromValueExpr(const ValueExpr& expression) {
    const std::vector<ValuePrimary>& operands = expression.getValues();
    if (operands.empty()) {
        return Term(Value::null());
    }
    if (operands.size() == 1) {
        return primaryTerm(operands[0]);
    }
    Term result(primaryTerm(operands[0]), primaryTerm(operands[1]), expression.getOperators()[0]);
    for (uint64 i = 2; i < operands.size(); i++) {
        result.addInArithTerm(primaryTerm(operands[i]), expression.getOperators()[i - 1]);
    }
    return result;
}

std::string termText(const Term& term) {
    if (term.getType() == TermType::VARIABLE) {
        return variableName(term);
    }
    if (term.getType() == TermType::CONSTANT && !term.getValue().isNull() &&
        term.getValue().getPhysicalType() == PhysicalType::STRING) {
        return term.getValue().getValueUnsafe<std::string>();
    }
    return "";
}

Atom builtinAtom(Term&& left, Term&& right, Binop op) {
    std::vector<Term> terms;
    terms.push_back(std::move(left));
    terms.push_back(std::move(right));
    return Atom::createBuiltinAtom(std::move(terms), op);
}

Term assignToFreshVariable(Term&& value, std::vector<Atom>& body, SQLQuery& query) {
    Term variable = Term::createVariable(query.generateVarName());
    body.push_back(builtinAtom(Term(variable), std::move(value), Binop::ASSIGN));
    return variable;
}

Atom generateBuiltinFromPredCondition(const Predicate& condition) {
    return builtinAtom(generateTermFromValueExpr(condition.getValue1()), generateTermFromValueExpr(condition.getValue2()),
                       static_cast<Binop>(condition.getOp()));
}

Atom generateIsNullAtom(const Predicate& condition, bool negated) {
    return builtinAtom(generateTermFromValueExpr(condition.getValue1()), Term::createNull(),
                       negated ? Binop::IS_NOT_NULL : Binop::IS_NULL);
}

std::optional<Atom> generateLikeAtom(const Predicate& condition, std::string& error) {
    const std::vector<ValuePrimary>& pattern = condition.getValue2().getValues();
    if (pattern.size() != 1 || pattern[0].isSubExpr() || !pattern[0].isIsConstant()) {
        error = msg::LIKE_PATTERN_NOT_CONSTANT;
        return std::nullopt;
    }
    std::vector<Value> inputs;
    inputs.push_back(pattern[0].getValue().clone());
    std::vector<Term> terms;
    terms.push_back(generateTermFromValueExpr(condition.getValue1()));
    return Atom::createExternalAtom({}, std::move(inputs), "&like", std::move(terms));
}

Atom generatePredicateTableAtom(FromItem& item, SQLQuery& query) {
    const std::vector<std::string> columns = predicateTableColumns(item);
    const NameSet& used = query.tableColumns[item.getAlias()];
    std::vector<Term> terms;
    for (const std::string& column : columns) {
        terms.push_back(used.contains(column) ? Term::createVariable(SQLQuery::getVariableName(item.getAlias(), column))
                                              : Term::createVariable("_"));
    }
    orvane::Predicate* predicate = query.catalog.createPredicate(item.getTableName(), static_cast<uint32>(columns.size()));
    return Atom::createClassicalAtom(predicate, std::move(terms));
}

Atom generateFirstExtAtomFromTable(FromItem& item, SQLQuery& query) {
    std::vector<Term> terms;
    std::string mapping;
    for (const std::string& column : query.tableColumns[item.getAlias()]) {
        const std::string variable = SQLQuery::getVariableName(item.getAlias(), column);
        mapping += (mapping.empty() ? "" : ";") + variable + ":" + column;
        terms.push_back(Term::createVariable(std::string(variable)));
    }
    item.getNamedParameters().insert_or_assign(COLUMNS_MAPPING, Value(mapping));
    return externalAtom(item, std::move(terms));
}

void generateRuleForExtAtom(FromItem& item, SQLQuery& query, TranslationResult& result) {
    std::vector<Term> terms;
    for (const std::string& column : query.tableColumns[item.getAlias()]) {
        terms.push_back(Term::createVariable(std::string(column)));
    }
    std::vector<Term> headTerms = terms;
    orvane::Predicate* predicate =
        query.catalog.createPredicate(query.helperPredicateName(item.getAlias()), static_cast<uint32>(headTerms.size()));
    result.rules.emplace_back(Atom::createClassicalAtom(predicate, std::move(headTerms)),
                              externalAtom(item, std::move(terms)));
}

Atom generateAtomFromTable(const std::string& alias, SQLQuery& query) {
    std::vector<Term> terms;
    for (const std::string& column : query.tableColumns[alias]) {
        terms.push_back(Term::createVariable(SQLQuery::getVariableName(alias, column)));
    }
    orvane::Predicate* predicate =
        query.catalog.createPredicate(query.helperPredicateName(alias), static_cast<uint32>(terms.size()));
    return Atom::createClassicalAtom(predicate, std::move(terms));
}

std::optional<Atom> generateFromItemAtom(FromItem& item, bool first, SQLQuery& query, TranslationResult& result) {
    if (item.getType() == FromItemType::PREDICATE_TABLE) {
        return generatePredicateTableAtom(item, query);
    }
    if (item.getType() != FromItemType::EXTERNAL_TABLE) {
        return std::nullopt;
    }
    if (first) {
        return generateFirstExtAtomFromTable(item, query);
    }
    generateRuleForExtAtom(item, query, result);
    return generateAtomFromTable(item.getAlias(), query);
}

Atom generateSubqueryAtom(const SQLStatement& subquery, SQLQuery& query) {
    std::vector<Term> terms;
    for (const ValueExpr& item : subquery.getSelect().getItems()) {
        terms.push_back(Term::createVariable(SQLQuery::getVariableName(subquery.getAlias(), item.getAlias())));
    }
    orvane::Predicate* predicate =
        query.catalog.createPredicate(query.helperPredicateName(subquery.getAlias()), static_cast<uint32>(terms.size()));
    return Atom::createClassicalAtom(predicate, std::move(terms));
}

void appendClauses(std::vector<std::vector<Atom>>& clauses, std::vector<Atom>& body) {
    for (std::vector<Atom>& clause : clauses) {
        if (clause.size() == 1) {
            body.push_back(std::move(clause[0]));
        } else if (clause.size() > 1) {
            body.push_back(Atom::createOrBuiltinAtom(clause));
        }
    }
}

} // namespace orvane::sql
