#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "parser/atom.hpp"
#include "parser/parser_context.hpp"
#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"
#include "parser/predicate.hpp"

namespace {

using namespace orvane;

// Keeps predicates and counts facts, so the figure is the parser's and the builder's own.
class CountingCatalog : public PredicateCatalog {
public:
    Predicate* createPredicate(const char* name, uint32 arity) override {
        auto& entry = predicates_[{name, arity}];
        if (!entry) {
            entry = std::make_unique<Predicate>(name, arity);
        }
        return entry.get();
    }
    void addFact(Predicate*, Atom& fact) override {
        Atom stored = std::move(fact);
        facts++;
    }
    std::vector<LogicalType> getTypes(Predicate* predicate) override {
        return std::vector<LogicalType>(predicate->getArity(), LogicalType(LogicalTypeId::UNKNOWN));
    }

    int64_t facts = 0;

private:
    std::map<std::pair<std::string, uint32>, std::unique_ptr<Predicate>> predicates_;
};

class NoFunctions : public FunctionLookup {
public:
    bool hasFunction(const std::string&, const std::vector<LogicalType>&) override { return false; }
};

// edge(i, i + 1, 'label_i, ...): one integer, one wider integer and one string per fact.
std::string factProgram(int64_t facts) {
    std::string text;
    for (int64_t i = 0; i < facts; i++) {
        text += "edge(" + std::to_string(i) + ", " + std::to_string(i * 7919 + 100000) + ", 'label_" +
                std::to_string(i % 97) + "').\n";
    }
    return text + "reach(X, Y) :- edge(X, Y, L).\n";
}

void BM_ParseFacts(benchmark::State& state) {
    const int64_t facts = state.range(0);
    const std::string program = factProgram(facts);
    for (auto _ : state) {
        CountingCatalog catalog;
        NoFunctions functions;
        ParserContext context{catalog, functions};
        ParserInputDirector director(context);
        if (director.parse(program) != 0 || catalog.facts != facts) {
            state.SkipWithError("the program did not parse");
            break;
        }
        benchmark::DoNotOptimize(director.getBuilder()->getProgram().size());
    }
    state.SetItemsProcessed(state.iterations() * facts);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(program.size()));
}

} // namespace

BENCHMARK(BM_ParseFacts)->Arg(100000)->Unit(benchmark::kMillisecond);
