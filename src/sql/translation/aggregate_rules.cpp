#include <optional>

#include "core/string_utils.hpp"
#include "parser/predicate.hpp"
#include "sql/translation/atom_builders.hpp"
#include "sql/translation/datalog_generator.hpp"
#include "sql/translation/statement_shapes.hpp"
#include "sql/translation/translation_messages.hpp"

namespace orvane::sql {

namespace msg = translation_messages;

namespace {

// One table atom filtered by at least one comparison.
bool isSingleTableFilter(const std::vector<Atom>& body) {
    uint64 tables = 0;
    uint64 builtins = 0;
    for (const Atom& atom : body) {
        if (atom.getType() == AtomType::CLASSICAL || atom.getType() == AtomType::EXTERNAL) {
            tables++;
        } else if (atom.getType() == AtomType::BUILTIN) {
            builtins++;
        }
    }
    return tables == 1 && builtins >= 1;
}

// The named variables of the atoms, each once, in the order they first occur.
std::vector<std::string> bodyVariables(const std::vector<Atom>& body) {
    NameSet names;
    for (const Atom& atom : body) {
        std::vector<std::string> list;
        atom.getVariablesList(list);
        for (const std::string& name : list) {
            names.insert(name);
        }
    }
    return names.names();
}

std::vector<Term> variableTerms(const std::vector<std::string>& names) {
    std::vector<Term> terms;
    for (const std::string& name : names) {
        terms.push_back(Term::createVariable(std::string(name)));
    }
    return terms;
}

std::vector<Atom> cloneAtoms(const std::vector<Atom>& atoms) {
    std::vector<Atom> copies;
    for (const Atom& atom : atoms) {
        copies.push_back(atom.clone());
    }
    return copies;
}

} // namespace

Rule generateAggRules(const NameSet& groupingVariables, const AggregatedItems& aggregatedItems,
                      const std::vector<std::string>& identityVariables, SQLQuery& query, SQLStatement& statement,
                      Rule& rule, const std::string& headName, std::vector<Rule>& preRules) {
    bool countStar = false;
    bool onlyCountStar = true;
    for (const auto& [position, values] : aggregatedItems) {
        countStar = countStar || isCountStar(statement, position);
        onlyCountStar = onlyCountStar && isCountStar(statement, position);
    }
    std::string rowVariable;
    std::optional<orvane::Predicate*> preRulePredicate;
    const std::vector<std::string> collected = bodyVariables(rule.getBody());
    if (countStar) {
        rowVariable = query.generateVarName();
        if (groupingVariables.empty() && onlyCountStar && !isSingleTableFilter(rule.getBody())) {
            // Counting the rows of a bare table or of a join: the joined rows are materialized
            // first, each with the constant the count reads.
            std::vector<Term> head = variableTerms(collected);
            head.push_back(Term(Value(int64(1))));
            orvane::Predicate* predicate =
                query.catalog.createPredicate(query.generatePredicateName(), static_cast<uint32>(head.size()));
            predicate->setInternal(true);
            preRules.emplace_back(Atom::createClassicalAtom(predicate, std::move(head)), cloneAtoms(rule.getBody()));
            preRulePredicate = predicate;
        }
    }
    std::vector<Term> resultTerms;
    std::vector<AggregateFunctionType> functions;
    std::vector<Term> aggregateTerms;
    const std::vector<ValueExpr>& items = statement.getSelect().getItems();
    for (const auto& [position, values] : aggregatedItems) {
        resultTerms.push_back(Term::createVariable(items[position].getAlias()));
        functions.push_back(statement.getSelect().getAggFunctions()[position]);
        if (isCountStar(statement, position)) {
            aggregateTerms.push_back(Term::createVariable(std::string(rowVariable)));
        } else {
            for (Term& term : variableTerms(values)) {
                aggregateTerms.push_back(std::move(term));
            }
        }
    }
    for (Term& term : variableTerms(identityVariables)) {
        aggregateTerms.push_back(std::move(term));
    }
    aggregateTerms.push_back(Term::createVariable(SQLQuery::ID_VAR));

    std::vector<Atom> aggregateBody;
    if (preRulePredicate) {
        std::vector<Term> terms = variableTerms(collected);
        terms.push_back(Term::createVariable(std::string(rowVariable)));
        aggregateBody.push_back(Atom::createClassicalAtom(*preRulePredicate, std::move(terms)));
    } else {
        aggregateBody = cloneAtoms(rule.getBody());
        if (countStar) {
            aggregateBody.push_back(
                builtinAtom(Term::createVariable(std::string(rowVariable)), Term(Value(int64(1))), Binop::ASSIGN));
        }
    }
    std::vector<Term> groupTerms = variableTerms(groupingVariables.names());
    Atom aggregate = resultTerms.size() == 1
                         ? Atom::createAggregateAtom(functions[0], Binop::ASSIGN, Binop::NONE, std::move(resultTerms[0]),
                                                     Term(), std::move(aggregateTerms), std::move(aggregateBody),
                                                     std::move(groupTerms))
                         : Atom::createMultiAggregateAtom(std::move(functions), std::move(resultTerms),
                                                          std::move(aggregateTerms), std::move(aggregateBody),
                                                          std::move(groupTerms));
    std::vector<Term> head;
    for (uint64 i = 0; i < items.size(); i++) {
        head.push_back(aggregatedItems.count(i) != 0 ? Term::createVariable(items[i].getAlias())
                                                     : generateTermFromValueExpr(items[i]));
    }
    orvane::Predicate* predicate = query.catalog.createPredicate(headName, static_cast<uint32>(head.size()));
    return Rule(Atom::createClassicalAtom(predicate, std::move(head)), std::move(aggregate));
}

void generateOrderRule(const SQLStatement& statement, Rule& rule, std::string& error) {
    if (!error.empty() || statement.getOrderby().empty()) {
        return;
    }
    if (!statement.hasLimit()) {
        error = msg::ORDER_WITHOUT_LIMIT;
        return;
    }
    rule.setLimit(statement.getLimit());
    rule.setModifiers(std::vector<ColModifier>(statement.getOrderby().getColModifiers()));
}

std::string getExternalFunction(const std::string& path, std::string& error) {
    const std::string extension = ".csv";
    if (path.size() >= extension.size() && StringUtils::lower(path.substr(path.size() - extension.size())) == extension) {
        return "&write_csv";
    }
    error = msg::unsupportedExportFormat(path);
    return "";
}

void DatalogGenerator::generateExportRule(SQLStatement& statement) {
    if (rules.empty()) {
        return;
    }
    const std::string function = getExternalFunction(statement.getExportPath(), error);
    if (!error.empty()) {
        return;
    }
    orvane::Predicate* result = rules.back().getHead()[0].getPredicate();
    const std::vector<ValueExpr>& items = statement.getSelect().getItems();
    std::vector<std::string> names;
    for (uint64 i = 0; i < result->getArity(); i++) {
        if (i >= items.size()) {
            names.push_back(query_.generateVarName());
        } else {
            names.push_back(items[i].getAlias().empty() ? items[i].toString(true) : items[i].getAlias());
        }
    }
    std::unordered_map<std::string, Value> parameters = cloneParameters(statement.getExportNamedParameters());
    std::vector<Value> inputs;
    inputs.emplace_back(statement.getExportPath());
    Atom head = Atom::createExternalAtom(std::move(parameters), std::move(inputs), std::string(function),
                                         variableTerms(names));
    orvane::Predicate* sink = query_.catalog.createPredicate(function + "_" + query_.generatePredicateName(), result->getArity());
    sink->setInternal(true);
    head.setPredicte(sink);
    rules.emplace_back(std::move(head), Atom::createClassicalAtom(result, variableTerms(names)));
}

} // namespace orvane::sql
