#include "sql/translation/sql_query_normalizer.hpp"

#include <variant>

#include "sql/translation/statement_shapes.hpp"
#include "sql/translation/translation_messages.hpp"

namespace orvane::sql {

namespace msg = translation_messages;

namespace {

std::string qualifiedKey(const QualifiedName& name) { return name.tableQualifier + "." + name.columnName; }

// The aliases of the statement's own tables: its FROM items, then its FROM subqueries.
NameSet localAliases(const SQLStatement& statement) {
    NameSet aliases;
    for (const FromItem& item : statement.getFrom().getItems()) {
        aliases.insert(item.getAlias());
    }
    for (const SQLStatement& subquery : statement.getFrom().getSubQueries()) {
        aliases.insert(subquery.getAlias());
    }
    return aliases;
}

void addColumnNames(const ValueExpr& expression, NameSet& out) {
    for (const ValuePrimary& primary : expression.getValues()) {
        if (primary.isSubExpr()) {
            addColumnNames(*primary.getSubExpr(), out);
        } else if (isColumnReference(primary)) {
            out.insert(primary.getQualifier().columnName);
        }
    }
}

void collectConditionColumnNames(const Where& where, NameSet& out);

// The bare names of the columns a WHERE subquery names in its SELECT list and its conditions,
// nested subqueries included: an enclosing table must keep such a column, since the subquery
// may refer to it.
void collectSubqueryColumnNames(const SQLStatement& subquery, NameSet& out) {
    for (const ValueExpr& item : subquery.getSelect().getItems()) {
        addColumnNames(item, out);
    }
    collectConditionColumnNames(subquery.getWhere(), out);
}

void collectConditionColumnNames(const Where& where, NameSet& out) {
    for (const WhereItem& item : where.getItems()) {
        switch (item.index()) {
        case WHERE_PREDICATE: {
            const auto& condition = std::get<Predicate>(item);
            addColumnNames(condition.getValue1(), out);
            addColumnNames(condition.getValue2(), out);
            break;
        }
        case WHERE_GROUP:
            collectConditionColumnNames(std::get<WhereGroup>(item).getWhere(), out);
            break;
        case WHERE_SUBQUERY: {
            const auto& condition = std::get<SubqueryPredicate>(item);
            addColumnNames(condition.expr, out);
            if (condition.subquery) {
                collectSubqueryColumnNames(*condition.subquery, out);
            }
            break;
        }
        case WHERE_IN: {
            const auto& condition = std::get<InPredicate>(item);
            addColumnNames(condition.expr, out);
            for (const ValueExpr& value : condition.inList) {
                addColumnNames(value, out);
            }
            if (condition.subquery) {
                collectSubqueryColumnNames(*condition.subquery, out);
            }
            break;
        }
        default:
            break;
        }
    }
}

void collectOuterReferencedNames(const Where& where, NameSet& out) {
    for (const WhereItem& item : where.getItems()) {
        if (item.index() == WHERE_SUBQUERY && std::get<SubqueryPredicate>(item).subquery) {
            collectSubqueryColumnNames(*std::get<SubqueryPredicate>(item).subquery, out);
        } else if (item.index() == WHERE_IN && std::get<InPredicate>(item).subquery) {
            collectSubqueryColumnNames(*std::get<InPredicate>(item).subquery, out);
        } else if (item.index() == WHERE_GROUP) {
            collectOuterReferencedNames(std::get<WhereGroup>(item).getWhere(), out);
        }
    }
}

} // namespace

std::vector<QualifiedName> getAllQualifiedNames(const SQLStatement& statement, const TableColumns& tables) {
    std::vector<QualifiedName> names;
    for (const std::string& alias : localAliases(statement)) {
        if (!tables.contains(alias)) {
            continue;
        }
        for (const std::string& column : tables.at(alias)) {
            names.push_back(QualifiedName{column, alias});
        }
    }
    return names;
}

void SqlQueryNormalizer::normalize() {
    assignAliasesAndCollectColumns(query_.statement, true);
    expandSelectStars(query_.statement);
    validateGroupBy(query_.statement);
    removeUnusedCols(query_.statement);
}

std::vector<std::string> SqlQueryNormalizer::getColsFromExtTable(FromItem& item) {
    std::vector<LogicalType> types;
    for (const Value& value : item.getInputValues()) {
        types.emplace_back(value.getPhysicalType(), physicalTypeToLogicalType(value.getPhysicalType()));
    }
    if (!query_.catalog.isSourceFunction(item.getExtTableName(), types)) {
        error = msg::unknownTableFunction(item.toString());
        return {};
    }
    std::vector<Value> inputs = cloneValues(item.getInputValues());
    std::unordered_map<std::string, Value> named = cloneParameters(item.getNamedParameters());
    return query_.catalog.sourceColumns(item.getExtTableName(), inputs, named);
}

std::vector<std::string> SqlQueryNormalizer::fromItemColumns(FromItem& item) {
    std::vector<std::string> columns;
    if (item.getType() == FromItemType::PREDICATE_TABLE) {
        columns = item.getPredicateColumns();
        if (columns.empty()) {
            int32 arity = item.getPredicateArity();
            if (arity < 0) {
                const std::vector<uint32> arities = query_.catalog.aritiesOf(item.getTableName());
                if (arities.empty()) {
                    error = msg::predicateNotFound(item.getTableName());
                    return {};
                }
                if (arities.size() > 1) {
                    error = msg::predicateAmbiguous(item.getTableName());
                    return {};
                }
                arity = static_cast<int32>(arities[0]);
                item.setPredicateArity(arity);
            }
            for (int32 i = 0; i < arity; i++) {
                columns.push_back(POSITIONAL_COLUMN_PREFIX + std::to_string(i));
            }
        }
    } else if (item.getType() == FromItemType::EXTERNAL_TABLE) {
        if (item.getAlias().empty()) {
            item.setAlias(query_.generatePredicateName());
        }
        columns = getColsFromExtTable(item);
        if (!error.empty()) {
            return {};
        }
    } else {
        error = msg::ONLY_EXT_TABLES;
        return {};
    }
    if (item.getAlias().empty()) {
        item.setAlias(query_.generatePredicateName());
    }
    return columns;
}

void SqlQueryNormalizer::assignAliasesAndCollectColumns(SQLStatement& statement, bool isTop) {
    if (!error.empty()) {
        return;
    }
    NameSet subqueryAliases;
    for (SQLStatement& subquery : statement.getFrom().getSubQueries()) {
        assignAliasesAndCollectColumns(subquery, false);
        // Two subqueries of one alias would fill one predicate.
        if (error.empty() && !subqueryAliases.insert(subquery.getAlias())) {
            error = msg::tableExists(subquery.getAlias());
        }
    }
    if (!error.empty()) {
        return;
    }
    ColumnOwners owners;
    auto addOwner = [&owners](const std::string& column, const std::string& alias) {
        std::vector<std::string>& list = owners[column];
        if (list.empty() || list.back() != alias) {
            list.push_back(alias);
        }
    };
    for (FromItem& item : statement.getFrom().getItems()) {
        const std::vector<std::string> columns = fromItemColumns(item);
        if (!error.empty()) {
            return;
        }
        if (query_.tableColumns.contains(item.getAlias())) {
            error = msg::tableExists(item.getAlias());
            return;
        }
        NameSet& set = query_.tableColumns[item.getAlias()];
        for (const std::string& column : columns) {
            addOwner(column, item.getAlias());
            set.insert(column);
        }
    }
    for (const SQLStatement& subquery : statement.getFrom().getSubQueries()) {
        if (!query_.tableColumns.contains(subquery.getAlias())) {
            continue;
        }
        for (const std::string& column : query_.tableColumns.at(subquery.getAlias())) {
            addOwner(column, subquery.getAlias());
        }
    }
    if (outerColumns_ != nullptr && isTop) {
        for (const auto& [alias, columns] : outerColumns_->entries()) {
            for (const std::string& column : columns) {
                if (owners.count(column) == 0) {
                    owners[column].push_back(alias);
                }
            }
        }
    }
    if (statement.getAlias().empty()) {
        statement.setAlias(isTop ? QUERY_RESULT_PRED_NAME : query_.generatePredicateName());
    }
    const NameSet aliases = localAliases(statement);

    Select& select = statement.getSelect();
    for (uint64 i = 0; i < select.getItems().size(); i++) {
        ValueExpr& item = select.getItems()[i];
        if (item.getAlias().empty()) {
            item.setAlias(query_.generateVarName());
            // An aggregate keeps the drawn name: SUM(t.b) and MAX(t.b) must not share a result
            // variable named after their column.
            if (select.getAggFunctions()[i] == AggregateFunctionType::NONE && item.getValues().size() == 1 &&
                isColumnReference(item.getValues()[0])) {
                const QualifiedName& name = item.getValues()[0].getQualifier();
                auto found = owners.find(name.columnName);
                if (found != owners.end() && found->second.size() == 1) {
                    item.setAlias(name.columnName);
                } else {
                    item.setAlias(item.getValues()[0].toString());
                }
            }
        }
        fillQTable(item, owners, aliases);
        query_.tableColumns[statement.getAlias()].insert(item.getAlias());
    }
    refuseSharedAliases(statement);
    fillWhere(statement.getWhere(), owners, aliases);

    std::unordered_map<std::string, QualifiedName> selectAliases;
    for (const ValueExpr& item : statement.getSelect().getItems()) {
        if (!item.getAlias().empty() && item.getValues().size() == 1 && isColumnReference(item.getValues()[0])) {
            const QualifiedName& name = item.getValues()[0].getQualifier();
            if (!name.tableQualifier.empty() && item.getAlias() != name.columnName) {
                selectAliases.emplace(item.getAlias(), name);
            }
        }
    }
    for (ValueExpr& item : statement.getGroupby().getItems()) {
        for (ValuePrimary& primary : item.getValues()) {
            if (isColumnReference(primary) && primary.getQualifier().tableQualifier.empty()) {
                auto found = selectAliases.find(primary.getQualifier().columnName);
                if (found != selectAliases.end()) {
                    primary.setQualifier(found->second);
                    continue;
                }
            }
            fillQTable(primary, owners, aliases);
        }
    }
}

void SqlQueryNormalizer::refuseSharedAliases(const SQLStatement& statement) {
    const Select& select = statement.getSelect();
    std::unordered_map<std::string, uint64> first;
    for (uint64 i = 0; i < select.getItems().size(); i++) {
        auto [found, inserted] = first.emplace(select.getItems()[i].getAlias(), i);
        if (inserted) {
            continue;
        }
        // The same column twice names one value; anything else would bind one variable to two.
        const uint64 j = found->second;
        const bool sameValue = select.getAggFunctions()[i] == AggregateFunctionType::NONE &&
                               select.getAggFunctions()[j] == AggregateFunctionType::NONE &&
                               select.getItems()[i].toString(false) == select.getItems()[j].toString(false);
        if (!sameValue) {
            error = msg::aliasGivenTwice(found->first);
            return;
        }
    }
}

bool SqlQueryNormalizer::isVisibleColumn(const QualifiedName& name, const NameSet& localAliases) const {
    if (localAliases.contains(name.tableQualifier)) {
        return query_.tableColumns.contains(name.tableQualifier) &&
               query_.tableColumns.at(name.tableQualifier).contains(name.columnName);
    }
    return outerColumns_ != nullptr && outerColumns_->contains(name.tableQualifier) &&
           outerColumns_->at(name.tableQualifier).contains(name.columnName);
}

void SqlQueryNormalizer::fillQTable(ValuePrimary& primary, ColumnOwners& owners, const NameSet& localAliases) {
    if (primary.isSubExpr()) {
        fillQTable(*primary.getSubExpr(), owners, localAliases);
        return;
    }
    if (!isColumnReference(primary)) {
        return;
    }
    QualifiedName& name = primary.getQualifier();
    if (!name.tableQualifier.empty()) {
        // A written qualifier must name a table of this query (or of the enclosing one) that
        // has the column; otherwise the reference would become a variable nothing binds.
        if (!isVisibleColumn(name, localAliases)) {
            error = msg::unknownColumn(qualifiedKey(name));
        }
        return;
    }
    const std::vector<std::string>& found = owners[name.columnName];
    if (found.size() == 1) {
        name.tableQualifier = found[0];
    } else {
        error = msg::unknownColumn(name.columnName);
    }
}

void SqlQueryNormalizer::fillQTable(ValueExpr& expression, ColumnOwners& owners, const NameSet& localAliases) {
    for (ValuePrimary& primary : expression.getValues()) {
        fillQTable(primary, owners, localAliases);
    }
}

void SqlQueryNormalizer::fillWhere(Where& where, ColumnOwners& owners, const NameSet& localAliases) {
    for (WhereItem& item : where.getItems()) {
        switch (item.index()) {
        case WHERE_PREDICATE:
            fillQTable(std::get<Predicate>(item).getValue1(), owners, localAliases);
            fillQTable(std::get<Predicate>(item).getValue2(), owners, localAliases);
            break;
        case WHERE_GROUP:
            fillWhere(std::get<WhereGroup>(item).getWhere(), owners, localAliases);
            break;
        case WHERE_SUBQUERY:
            fillQTable(std::get<SubqueryPredicate>(item).expr, owners, localAliases);
            break;
        case WHERE_IN: {
            auto& condition = std::get<InPredicate>(item);
            fillQTable(condition.expr, owners, localAliases);
            for (ValueExpr& value : condition.inList) {
                fillQTable(value, owners, localAliases);
            }
            break;
        }
        default:
            break;
        }
    }
}

void SqlQueryNormalizer::expandSelectStars(SQLStatement& statement) {
    if (!error.empty()) {
        return;
    }
    for (SQLStatement& subquery : statement.getFrom().getSubQueries()) {
        expandSelectStars(subquery);
    }
    Select& select = statement.getSelect();
    bool hasStar = false;
    for (uint64 i = 0; i < select.getItems().size(); i++) {
        hasStar = hasStar || (select.getAggFunctions()[i] == AggregateFunctionType::NONE &&
                              select.getItems()[i].toString(false) == "*");
    }
    if (!hasStar) {
        return;
    }
    if (select.getItems().size() > 1) {
        error = msg::STAR_WITH_OTHER_ITEMS;
        return;
    }
    select.removeItem(0);
    for (const QualifiedName& name : getAllQualifiedNames(statement, query_.tableColumns)) {
        ValueExpr item(name);
        item.setAlias(qualifiedKey(name));
        select.addItem(std::move(item), AggregateFunctionType::NONE);
    }
}

void SqlQueryNormalizer::validateGroupBy(SQLStatement& statement) {
    if (!error.empty()) {
        return;
    }
    for (SQLStatement& subquery : statement.getFrom().getSubQueries()) {
        validateGroupBy(subquery);
    }
    // Without GROUP BY an aggregating SELECT list has one group, so its plain columns must be
    // grouped as well: checked like an empty GROUP BY list.
    if (!error.empty() || (statement.getGroupby().isEmpty() && !statement.containsAggregations())) {
        return;
    }
    NameSet groupedKeys;
    for (const ValueExpr& item : statement.getGroupby().getItems()) {
        if (!item.getValues().empty()) {
            groupedKeys.insert(qualifiedKey(item.getValues()[0].getQualifier()));
        }
    }
    const Select& select = statement.getSelect();
    for (uint64 i = 0; i < select.getItems().size(); i++) {
        if (select.getAggFunctions()[i] != AggregateFunctionType::NONE) {
            continue;
        }
        const ValueExpr& item = select.getItems()[i];
        if (item.getValues().size() > 1) {
            error = msg::groupByExpression(item.toString(true));
            return;
        }
        if (item.getValues().empty() || item.getValues()[0].isIsConstant()) {
            continue;
        }
        const QualifiedName& name = item.getValues()[0].getQualifier();
        if (!groupedKeys.contains(qualifiedKey(name))) {
            error = msg::notInGroupBy(name.columnName);
            return;
        }
    }
}

void SqlQueryNormalizer::removeUnusedCols(SQLStatement& statement) {
    for (SQLStatement& subquery : statement.getFrom().getSubQueries()) {
        removeUnusedCols(subquery);
    }
    NameSet used;
    for (const QualifiedName& name : statement.getQualifiedNames()) {
        used.insert(qualifiedKey(name));
    }
    NameSet outerReferenced;
    collectOuterReferencedNames(statement.getWhere(), outerReferenced);
    for (const std::string& alias : localAliases(statement)) {
        if (!query_.tableColumns.contains(alias)) {
            continue;
        }
        NameSet& columns = query_.tableColumns.at(alias);
        const std::vector<std::string> names = columns.names();
        for (const std::string& column : names) {
            if (columns.size() < 2) {
                break;
            }
            if (!used.contains(alias + "." + column) && !outerReferenced.contains(column)) {
                columns.erase(column);
            }
        }
    }
}

} // namespace orvane::sql
