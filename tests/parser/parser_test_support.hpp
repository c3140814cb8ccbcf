#pragma once

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/logger.hpp"
#include "core/types.hpp"
#include "parser/atom.hpp"
#include "parser/parser_context.hpp"
#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"
#include "parser/predicate.hpp"

namespace orvane::testing {

// A schema stand-in: predicates by name and arity, the facts stored into each, and column
// types that the first non-NULL value of a column sets.
class FakeCatalog : public PredicateCatalog {
public:
    Predicate* createPredicate(const char* name, uint32 arity) override {
        auto& entry = predicates_[{name, arity}];
        if (!entry) {
            entry = std::make_unique<Predicate>(name, arity);
            types_[entry.get()] = std::vector<LogicalType>(arity, LogicalType(LogicalTypeId::UNKNOWN));
        }
        return entry.get();
    }

    void addFact(Predicate* predicate, Atom& fact) override {
        auto& types = types_[predicate];
        const auto& terms = fact.getTerms();
        for (size_t i = 0; i < terms.size() && i < types.size(); i++) {
            if (!terms[i].getValue().isNull() && types[i].getPhysicalType() == PhysicalType::UNKNOWN) {
                types[i] = LogicalType(physicalTypeToLogicalType(terms[i].getPhysicalType()));
            }
        }
        facts_[predicate].push_back(std::move(fact));
    }

    std::vector<LogicalType> getTypes(Predicate* predicate) override { return types_[predicate]; }

    Predicate* find(const std::string& name, uint32 arity) const {
        auto found = predicates_.find({name, arity});
        return found == predicates_.end() ? nullptr : found->second.get();
    }
    const std::vector<Atom>& facts(const std::string& name, uint32 arity) {
        static const std::vector<Atom> none;
        Predicate* predicate = find(name, arity);
        return predicate == nullptr ? none : facts_[predicate];
    }
    std::vector<std::string> factTexts(const std::string& name, uint32 arity) {
        std::vector<std::string> texts;
        for (const Atom& fact : facts(name, arity)) {
            texts.push_back(fact.toString());
        }
        return texts;
    }

private:
    std::map<std::pair<std::string, uint32>, std::unique_ptr<Predicate>> predicates_;
    std::map<Predicate*, std::vector<LogicalType>> types_;
    std::map<Predicate*, std::vector<Atom>> facts_;
};

// A function registry that knows functions by name only.
class FakeFunctions : public FunctionLookup {
public:
    explicit FakeFunctions(std::set<std::string> names = {"&read_csv", "&write_csv", "&gen_id"})
        : names_(std::move(names)) {}
    bool hasFunction(const std::string& name, const std::vector<LogicalType>&) override {
        return names_.count(name) != 0;
    }

private:
    std::set<std::string> names_;
};

// One parse of a program text into a fresh director over fakes.
struct ParseRun {
    explicit ParseRun(bool printAll = false, bool distinct = false)
        : context{catalog, functions, printAll, distinct}, director(context) {}

    int parse(const std::string& text) { return director.parse(text); }
    ParserInputBuilder& builder() { return *director.getBuilder(); }
    bool failed() { return builder().isFoundASafetyError(); }
    const std::string& error() { return builder().getSafetyErrorMessage(); }
    std::vector<std::string> ruleTexts() {
        std::vector<std::string> texts;
        for (const Rule& rule : builder().getProgram()) {
            texts.push_back(rule.toString());
        }
        return texts;
    }

    FakeCatalog catalog;
    FakeFunctions functions;
    ParserContext context;
    ParserInputDirector director;
};

// Captures the ERROR lines of the process log while alive.
class LogCapture {
public:
    LogCapture() : path_("/tmp/orvane_parser_log_" + std::to_string(::getpid()) + ".log") {
        std::remove(path_.c_str());
        init_logger(path_.c_str(), 0);
    }
    ~LogCapture() {
        close_logger();
        std::remove(path_.c_str());
    }
    // The messages of the ERROR lines, in order.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> lines;
        std::ifstream file(path_);
        const std::string marker = " - ERROR - ";
        for (std::string line; std::getline(file, line);) {
            const size_t at = line.find(marker);
            if (at != std::string::npos) {
                lines.push_back(line.substr(at + marker.size()));
            }
        }
        return lines;
    }

private:
    std::string path_;
};

} // namespace orvane::testing
