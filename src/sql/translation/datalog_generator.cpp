#include "sql/translation/datalog_generator.hpp"

#include <optional>

#include "parser/predicate.hpp"
#include "sql/translation/atom_builders.hpp"
#include "sql/translation/sql_query_normalizer.hpp"
#include "sql/translation/statement_shapes.hpp"
#include "sql/translation/translation_messages.hpp"
#include "sql/translation/where_translation.hpp"

namespace orvane::sql {

namespace msg = translation_messages;

namespace {

// The select-list analysis of one statement.
struct SelectAnalysis {
    std::vector<Term> headTerms;
    NameSet headNames;
    NameSet groupingVariables;
    AggregatedItems aggregatedItems;
    // One column variable of every joined table that no aggregated value comes from.
    std::vector<std::string> identityVariables;
};

std::string columnVariable(const QualifiedName& name) {
    return SQLQuery::getVariableName(name.tableQualifier, name.columnName);
}

void addHeadTerm(SelectAnalysis& analysis, Term&& term) {
    analysis.headNames.insert(termText(term));
    analysis.headTerms.push_back(std::move(term));
}

void getAggregatesInformation(SQLStatement& statement, SQLQuery& query, std::vector<Atom>& body,
                              SelectAnalysis& analysis) {
    const Select& select = statement.getSelect();
    const std::vector<ValueExpr>& items = select.getItems();
    for (uint64 i = 0; i < items.size(); i++) {
        const AggregateFunctionType function = select.getAggFunctions()[i];
        if (isCountStar(statement, i)) {
            // The row count needs no column; the tables it counts over are the identity.
            analysis.aggregatedItems[i];
            continue;
        }
        Term term = generateTermFromValueExpr(items[i]);
        const bool assign = term.getType() == TermType::ARITH ||
                            (function != AggregateFunctionType::NONE && term.getType() != TermType::VARIABLE);
        if (assign) {
            term = assignToFreshVariable(std::move(term), body, query);
        }
        if (function != AggregateFunctionType::NONE) {
            analysis.aggregatedItems[i].push_back(termText(term));
        }
        addHeadTerm(analysis, std::move(term));
    }
    const uint64 tableCount = statement.getFrom().getItems().size() + statement.getFrom().getSubQueries().size();
    if (select.containsAggregations() && tableCount > 1) {
        NameSet known;
        const std::vector<QualifiedName> names = getAllQualifiedNames(statement, query.tableColumns);
        for (const auto& [position, variables] : analysis.aggregatedItems) {
            for (const QualifiedName& name : names) {
                for (const std::string& variable : variables) {
                    if (SQLQuery::isVariableOf(variable, name.tableQualifier)) {
                        known.insert(name.tableQualifier);
                    }
                }
            }
        }
        for (const QualifiedName& name : names) {
            if (known.insert(name.tableQualifier)) {
                analysis.identityVariables.push_back(columnVariable(name));
            }
        }
    }
    for (const ValueExpr& item : statement.getGroupby().getItems()) {
        if (item.getValues().empty() || !isColumnReference(item.getValues()[0])) {
            continue;
        }
        const std::string variable = columnVariable(item.getValues()[0].getQualifier());
        analysis.groupingVariables.insert(variable);
        if (!analysis.headNames.contains(variable)) {
            addHeadTerm(analysis, Term::createVariable(std::string(variable)));
        }
    }
}

// Moves each WHERE atom whose variables all belong to one later external table into that
// table's sourcing rule (as plain column names); the others go into the body.
void placeWhereAtoms(SQLStatement& statement, SQLQuery& query, TranslationResult& result,
                     std::vector<Atom>& whereAtoms, std::vector<Atom>& body) {
    TableColumns pushdown;
    const std::vector<FromItem>& items = statement.getFrom().getItems();
    for (uint64 i = 1; i < items.size(); i++) {
        pushdown[items[i].getAlias()] = query.tableColumns[items[i].getAlias()];
    }
    for (Atom& atom : whereAtoms) {
        const std::string target = getAtomPushdownTarget(atom, pushdown);
        Rule* sourcing = nullptr;
        if (!target.empty() && query.hasHelperPredicate(target)) {
            const std::string name = query.helperPredicateName(target);
            for (Rule& rule : result.rules) {
                if (!rule.getHead().empty() && rule.getHead()[0].getPredicate() != nullptr &&
                    name == rule.getHead()[0].getPredicate()->getName()) {
                    sourcing = &rule;
                    break;
                }
            }
        }
        if (sourcing == nullptr) {
            body.push_back(std::move(atom));
            continue;
        }
        Atom moved = atom.clone();
        convertToSourcingRuleVars(moved, target, pushdown.at(target));
        sourcing->addAtomInBody(std::move(moved));
    }
}

} // namespace

void generateRules(SQLStatement& statement, SQLQuery& query, TranslationResult& result) {
    std::vector<Atom> body;
    std::vector<FromItem>& items = statement.getFrom().getItems();
    for (uint64 i = 0; i < items.size(); i++) {
        std::optional<Atom> atom = generateFromItemAtom(items[i], i == 0, query, result);
        if (!atom) {
            result.error = msg::unsupportedFromItem(items[i].toString());
            return;
        }
        body.push_back(std::move(*atom));
    }
    for (SQLStatement& subquery : statement.getFrom().getSubQueries()) {
        generateRules(subquery, query, result);
        if (!result.error.empty()) {
            return;
        }
        body.push_back(generateSubqueryAtom(subquery, query));
    }
    SelectAnalysis analysis;
    getAggregatesInformation(statement, query, body, analysis);
    std::vector<Atom> whereAtoms;
    generateBinopAtoms(whereAtoms, statement.getWhere(), query, result, result.error);
    if (!result.error.empty()) {
        return;
    }
    placeWhereAtoms(statement, query, result, whereAtoms, body);

    const bool root = &statement == &query.statement;
    const std::string headName = root ? statement.getAlias() : query.helperPredicateName(statement.getAlias());
    if (!statement.containsAggregations() && !statement.getGroupby().isEmpty()) {
        // GROUP BY without aggregates yields each group once: the rows with the SELECT items
        // and the grouping columns become a set, which the result then projects.
        orvane::Predicate* groups =
            query.catalog.createPredicate(query.generatePredicateName(), static_cast<uint32>(analysis.headTerms.size()));
        groups->setDistinct();
        std::vector<Term> selected(analysis.headTerms.begin(),
                                   analysis.headTerms.begin() + static_cast<int64>(statement.getSelect().getItems().size()));
        std::vector<Term> grouped = analysis.headTerms;
        result.rules.emplace_back(Atom::createClassicalAtom(groups, std::move(analysis.headTerms)), std::move(body));
        body.clear();
        body.push_back(Atom::createClassicalAtom(groups, std::move(grouped)));
        analysis.headTerms = std::move(selected);
    }
    orvane::Predicate* head = query.catalog.createPredicate(headName, static_cast<uint32>(analysis.headTerms.size()));
    Rule rule(Atom::createClassicalAtom(head, std::move(analysis.headTerms)), std::move(body));
    if (!statement.containsAggregations()) {
        generateOrderRule(statement, rule, result.error);
        result.rules.push_back(std::move(rule));
        return;
    }
    std::vector<Rule> preRules;
    Rule aggregated = generateAggRules(analysis.groupingVariables, analysis.aggregatedItems,
                                       analysis.identityVariables, query, statement, rule, headName, preRules);
    generateOrderRule(statement, aggregated, result.error);
    for (Rule& preRule : preRules) {
        result.rules.push_back(std::move(preRule));
    }
    result.rules.push_back(std::move(aggregated));
}

void DatalogGenerator::generate() {
    generateRules(query_.statement, query_, *this);
    if (!error.empty() || rules.empty()) {
        return;
    }
    for (uint64 i = 0; i + 1 < rules.size(); i++) {
        for (Atom& head : rules[i].getHead()) {
            if (head.getPredicate() != nullptr) {
                head.getPredicate()->setInternal(true);
            }
        }
    }
    if (!query_.statement.getExportPath().empty()) {
        generateExportRule(query_.statement);
        return;
    }
    rules.back().getHead()[0].getPredicate()->setInternal(false);
}

} // namespace orvane::sql
