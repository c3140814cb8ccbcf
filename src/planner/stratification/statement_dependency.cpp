#include "planner/stratification/statement_dependency.hpp"

#include <string>
#include <utility>

#include "core/error_handler.hpp"
#include "parser/atom.hpp"
#include "parser/predicate.hpp"
#include "planner/stratification/stratification_messages.hpp"

namespace orvane {

namespace {

// A negated atom, and an aggregate, which counts or ranks the rows its predicates hold: both
// need those predicates complete before they are read.
bool readsCompletedPredicates(const Atom& atom) {
    return atom.isNegative() || atom.getType() == AtomType::AGGREGATION;
}

std::unordered_set<Predicate*> predicatesOf(const Atom& atom) {
    std::unordered_set<Predicate*> predicates;
    atom.getPredicates(predicates);
    return predicates;
}

} // namespace

std::vector<RulesBucket> StatementDependency::orderRules() {
    checkRuleForms();
    createDependencyGraph();
    createAndOrderComponentGraph();

    std::unordered_map<uint64, std::vector<std::string>> members;
    for (const auto& label : componentMembersInOrder()) {
        members[componentOf_.at(label)].push_back(label);
    }
    std::vector<RulesBucket> buckets;
    for (const auto& level : componentOrder_) {
        RulesBucket& bucket = buckets.emplace_back();
        for (uint64 component : level) {
            for (const auto& label : members[component]) {
                auto found = headRules_.find(label);
                if (found == headRules_.end()) {
                    continue;
                }
                for (uint64 ruleNumber : found->second) {
                    Rule& rule = rules_[ruleNumber];
                    auto& target = isExitRule(component, rule) ? bucket.exitRules : bucket.recursiveRules;
                    target.push_back(std::move(rule));
                }
            }
        }
    }
    return buckets;
}

void StatementDependency::checkRuleForms() const {
    for (const auto& rule : rules_) {
        if (rule.getHead().empty()) {
            ErrorHandler::errorNotImplemented(planner_messages::CONSTRAINTS);
        }
        if (rule.getHead().size() > 1) {
            ErrorHandler::errorNotImplemented(planner_messages::DISJUNCTIVE_HEAD);
        }
    }
}

void StatementDependency::createDependencyGraph() {
    for (const auto& rule : rules_) {
        std::unordered_set<Predicate*> body;
        rule.getPredicatesInBody(body);
        for (Predicate* predicate : body) {
            predicate->setEdb(true);
        }
    }
    for (const auto& rule : rules_) {
        std::unordered_set<Predicate*> head;
        rule.getPredicatesInHead(head);
        for (Predicate* predicate : head) {
            predicate->setEdb(false);
        }
    }
    for (uint64 i = 0; i < rules_.size(); i++) {
        addRuleMapping(i);
    }

    auto components = positiveGraph_.calculateStrongComponent();
    for (uint64 k = 0; k < components.size(); k++) {
        for (const auto& label : components[k]) {
            componentOf_[label] = k;
        }
    }
    checkStratification();
}

void StatementDependency::addRuleMapping(uint64 ruleNumber) {
    const Rule& rule = rules_[ruleNumber];
    std::unordered_set<Predicate*> head;
    rule.getPredicatesInHead(head);
    for (Predicate* predicate : head) {
        headRules_[predicate->getLabel()].push_back(ruleNumber);
        predicates_[predicate->getLabel()] = predicate;
    }
    std::unordered_set<Predicate*> body;
    rule.getPredicatesInBody(body);
    for (Predicate* predicate : body) {
        predicates_[predicate->getLabel()] = predicate;
    }

    for (Predicate* target : head) {
        std::unordered_set<Predicate*> readPositively;
        std::unordered_set<Predicate*> readCompleted;
        bool positiveEdge = false;
        for (const auto& atom : rule.getBody()) {
            bool completed = readsCompletedPredicates(atom);
            for (Predicate* source : predicatesOf(atom)) {
                if (source->isEdb()) {
                    continue;
                }
                if (!completed && readPositively.insert(source).second) {
                    addEdgeDepGraph(source, target, 1);
                    positiveEdge = true;
                } else if (completed && readCompleted.insert(source).second) {
                    addEdgeDepGraph(source, target, -1);
                }
            }
        }
        if (!positiveEdge) {
            positiveGraph_.addVertex(target->getLabel());
        }
    }
}

void StatementDependency::addEdgeDepGraph(Predicate* from, Predicate* to, int64 value) {
    const std::string source = from->getLabel();
    const std::string target = to->getLabel();
    if (from != to || value <= 0) {
        // A negative use must stay visible whatever positive use of the pair came first.
        if (value < 0) {
            signedGraph_.removeEdge(source, target);
        }
        signedGraph_.addEdge(source, target, value);
    }
    if (value > 0) {
        positiveGraph_.addEdge(source, target, value);
    }
}

void StatementDependency::checkStratification() {
    if (signedGraph_.getNumVertices() == 0) {
        return;
    }
    auto markUnstratified = [this](const std::string& label) {
        unstratified_.insert(label);
        predicates_.at(label)->setSolved(false);
    };
    const auto& edges = signedGraph_.getEdges();
    for (uint64 vertex = 0; vertex < edges.size(); vertex++) {
        auto self = edges[vertex].find(vertex);
        if (self != edges[vertex].end() && self->second < 0) {
            markUnstratified(signedGraph_.getValue(vertex));
        }
    }
    auto components = signedGraph_.calculateStrongComponent();
    std::unordered_map<std::string, uint64> componentOfLabel;
    for (uint64 k = 0; k < components.size(); k++) {
        for (const auto& label : components[k]) {
            componentOfLabel[label] = k;
        }
    }
    std::unordered_set<uint64> handled;
    for (uint64 vertex = 0; vertex < edges.size(); vertex++) {
        uint64 component = componentOfLabel.at(signedGraph_.getValue(vertex));
        for (const auto& [target, value] : edges[vertex]) {
            if (value > 0 || componentOfLabel.at(signedGraph_.getValue(target)) != component ||
                !handled.insert(component).second) {
                continue;
            }
            for (const auto& label : components[component]) {
                markUnstratified(label);
            }
        }
    }
    if (!unstratified_.empty()) {
        ErrorHandler::errorNotImplemented(planner_messages::UNSTRATIFIED);
    }
}

std::vector<std::string> StatementDependency::componentMembersInOrder() const {
    std::vector<std::string> labels;
    for (uint64 vertex = 0; vertex < static_cast<uint64>(positiveGraph_.getNumVertices()); vertex++) {
        labels.push_back(positiveGraph_.getValue(vertex));
    }
    return labels;
}

void StatementDependency::createAndOrderComponentGraph() {
    for (const auto& label : componentMembersInOrder()) {
        const uint64 component = componentOf_.at(label);
        componentGraph_.addVertex(std::to_string(component));
        auto found = headRules_.find(label);
        if (found == headRules_.end()) {
            continue;
        }
        for (uint64 ruleNumber : found->second) {
            for (const auto& atom : rules_[ruleNumber].getBody()) {
                for (Predicate* predicate : predicatesOf(atom)) {
                    const std::string source = predicate->getLabel();
                    auto sourceComponent = componentOf_.find(source);
                    if (sourceComponent == componentOf_.end() || headRules_.count(source) == 0 ||
                        sourceComponent->second == component) {
                        continue;
                    }
                    componentGraph_.addEdge(std::to_string(sourceComponent->second), std::to_string(component),
                                            atom.isNegative() ? -1 : 1);
                }
            }
        }
    }
    // Refused programs never get here, so the component graph has no cycle.
    for (const auto& level : componentGraph_.calculateTopologicalSort()) {
        auto& numbers = componentOrder_.emplace_back();
        for (const auto& name : level) {
            numbers.push_back(std::stoull(name));
        }
    }
    // A program without rules still yields one (empty) level.
    if (componentOrder_.empty()) {
        componentOrder_.emplace_back();
    }
}

bool StatementDependency::isExitRule(uint64 component, const Rule& rule) const {
    for (const auto& atom : rule.getBody()) {
        if (atom.isNegative()) {
            continue;
        }
        for (Predicate* predicate : predicatesOf(atom)) {
            const std::string label = predicate->getLabel();
            auto found = componentOf_.find(label);
            if (headRules_.count(label) != 0 && found != componentOf_.end() && found->second == component) {
                return false;
            }
        }
    }
    return true;
}

} // namespace orvane
