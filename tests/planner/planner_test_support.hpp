#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "parser/atom.hpp"
#include "parser/parser_context.hpp"
#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"
#include "parser/predicate.hpp"
#include "parser/rule.hpp"
#include "planner/rewriters/rewriter_context.hpp"

namespace orvane::testing {

// The engine as the rewriters and the parser see it: predicates by name and arity, a row
// count per predicate that each fact raises, and table functions by name with their roles.
class TestEngine : public PredicateCatalog, public FunctionLookup, public RewriterContext {
public:
    TestEngine() {
        functions_["&read_csv"] = {true, false};
        functions_["&write_csv"] = {false, true};
        functions_["&gen_id"] = {false, false};
    }

    Predicate* createPredicate(const char* name, uint32 arity) override {
        auto& entry = predicates_[{name, arity}];
        if (!entry) {
            entry = std::make_unique<Predicate>(name, arity);
        }
        return entry.get();
    }
    void addFact(Predicate* predicate, Atom&) override { rows_[predicate]++; }
    std::vector<LogicalType> getTypes(Predicate* predicate) override {
        return std::vector<LogicalType>(predicate->getArity(), LogicalType(LogicalTypeId::UNKNOWN));
    }

    bool hasFunction(const std::string& name, const std::vector<LogicalType>&) override {
        return functions_.count(name) != 0;
    }

    Predicate* getOneRowPredicate() override {
        Predicate* oneRow = createPredicate(Predicate::INTERNAL_SOURCE_ONE_ROW, 1);
        rows_[oneRow] = 1;
        return oneRow;
    }
    bool holdsRows(Predicate* predicate) override { return rows_[predicate] > 0; }
    TableFunctionRoles getTableFunctionRoles(const std::string& name, const std::vector<LogicalType>&) override {
        return functions_.at(name);
    }

    Predicate* find(const std::string& name, uint32 arity) const {
        auto found = predicates_.find({name, arity});
        return found == predicates_.end() ? nullptr : found->second.get();
    }

private:
    std::map<std::pair<std::string, uint32>, std::unique_ptr<Predicate>> predicates_;
    std::map<Predicate*, uint64> rows_;
    std::map<std::string, TableFunctionRoles> functions_;
};

// Parses a program over the engine and hands out its rules; facts go into the engine.
inline std::vector<Rule> parseRules(TestEngine& engine, const std::string& program) {
    ParserContext context{engine, engine};
    ParserInputDirector director(context);
    EXPECT_EQ(director.parse(program), 0) << program << ": " << director.getFirstError();
    EXPECT_FALSE(director.getBuilder()->isFoundASafetyError())
        << program << ": " << director.getBuilder()->getSafetyErrorMessage();
    return std::move(director.getBuilder()->getProgram());
}

inline std::vector<std::string> ruleTexts(const std::vector<Rule>& rules) {
    std::vector<std::string> texts;
    for (const auto& rule : rules) {
        texts.push_back(rule.toString());
    }
    return texts;
}

// The message of the engine error the operation raises, "" when it raises none.
template <class Operation>
std::string raisedMessage(Operation&& operation) {
    try {
        operation();
    } catch (const OrvaneException& error) {
        return error.what();
    }
    return "";
}

} // namespace orvane::testing
