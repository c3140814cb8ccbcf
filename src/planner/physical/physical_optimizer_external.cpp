#include <unordered_map>

#include "engine/catalog/client_context.hpp"
#include "execution/functions/table_function_roles.hpp"
#include "planner/filters/constant_filter.hpp"
#include "planner/physical/physical_optimizer.hpp"

// Binding of external atoms and the constant comparisons pushed into them.

namespace orvane {

namespace {

bool isEquality(Binop binop) {
    return binop == Binop::EQUAL || binop == Binop::ASSIGN;
}

} // namespace

void PhysicalOptimizer::bindExternalAtom(uint64 index, Atom& atom, std::vector<LogicalType>& types,
                                         std::vector<std::string>& names, std::vector<Atom>& body) {
    std::vector<LogicalType> inputTypes = atom.getInputValuesType();
    PredFunction* function = getPredFunction(context.functions(), atom.getExternalFunctionName(), inputTypes);
    for (const Term& term : atom.getTerms()) {
        if (!term.isAnonymous()) {
            names.push_back(variableName(term));
        }
    }
    std::unordered_map<std::string, uint64> boundColumns;
    for (const auto& name : names) {
        auto found = columnIndex.find(name);
        if (found != columnIndex.end()) {
            boundColumns.emplace(name, found->second);
        }
    }
    TableFilterSet filters = extractConstantFilters(body, names);
    bindData.erase(index);
    bindData[index] = function->bind(context, atom.getInputValues(), inputTypes, atom.getNamedParamters(),
                                     boundColumns, types, names, filters);
}

TableFilterSet PhysicalOptimizer::extractConstantFilters(std::vector<Atom>& body,
                                                         const std::vector<std::string>& names) {
    TableFilterSet filters;
    std::unordered_map<std::string, uint64> outputs;
    for (uint64 i = 0; i < names.size(); i++) {
        if (names[i] == "*") {
            return filters;
        }
        outputs.emplace(names[i], i);
    }
    std::unordered_map<std::string, Value> constants;
    for (Atom& atom : body) {
        if (atom.getType() != AtomType::BUILTIN || !atom.isConstantAssignment()) {
            continue;
        }
        auto& terms = atom.getTerms();
        const Term& variable = isNamedVariable(terms[0]) ? terms[0] : terms[1];
        const Term& constant = isNamedVariable(terms[0]) ? terms[1] : terms[0];
        if (outputs.count(variableName(variable)) == 0) {
            constants.insert_or_assign(variableName(variable), constant.getValue().clone());
        }
    }
    // Constants travel through equalities between variables that are no outputs.
    for (bool recorded = true; recorded;) {
        recorded = false;
        for (Atom& atom : body) {
            if (atom.getType() != AtomType::BUILTIN || atom.isOrBuiltin() || !isEquality(atom.getBinop()) ||
                atom.getTerms().size() != 2 || !isNamedVariable(atom.getTerms()[0]) ||
                !isNamedVariable(atom.getTerms()[1])) {
                continue;
            }
            const std::string& a = variableName(atom.getTerms()[0]);
            const std::string& b = variableName(atom.getTerms()[1]);
            if (constants.count(a) != 0 && constants.count(b) == 0 && outputs.count(b) == 0) {
                constants.emplace(b, constants.at(a).clone());
                recorded = true;
            } else if (constants.count(b) != 0 && constants.count(a) == 0 && outputs.count(a) == 0) {
                constants.emplace(a, constants.at(b).clone());
                recorded = true;
            }
        }
    }
    for (Atom& atom : body) {
        if (atom.getType() != AtomType::BUILTIN || atom.isOrBuiltin() || atom.getTerms().size() != 2) {
            continue;
        }
        Binop op = atom.getBinop() == Binop::ASSIGN ? Binop::EQUAL : atom.getBinop();
        if (op < Binop::EQUAL || op > Binop::GREATER_OR_EQUAL) {
            continue;
        }
        const Term& left = atom.getTerms()[0];
        const Term& right = atom.getTerms()[1];
        auto isOutput = [&outputs](const Term& term) {
            return isNamedVariable(term) && outputs.count(variableName(term)) != 0;
        };
        auto constantOf = [&constants](const Term& term) -> const Value* {
            if (term.getType() == TermType::CONSTANT) {
                return &term.getValue();
            }
            if (isNamedVariable(term)) {
                auto found = constants.find(variableName(term));
                return found == constants.end() ? nullptr : &found->second;
            }
            return nullptr;
        };
        const Value* value = nullptr;
        if (isOutput(left) && (value = constantOf(right)) != nullptr) {
            filters.pushFilter(outputs.at(variableName(left)), std::make_unique<ConstantFilter>(op, value->clone()));
        } else if (isOutput(right) && (value = constantOf(left)) != nullptr) {
            filters.pushFilter(outputs.at(variableName(right)),
                               std::make_unique<ConstantFilter>(getFlippedBinop(op), value->clone()));
        }
    }
    return filters;
}

} // namespace orvane
