#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/catalog/client_context.hpp"
#include "engine/catalog/schema.hpp"
#include "parser/rule.hpp"

namespace orvane {

// The engine facade: parses the command-line style flags into its context, turns a program
// (the input files or a program text) into rules, evaluates them on worker threads that live
// only for one call, and prints or keeps the results.
class OrvaneDB {
public:
    // Owns the schema and works on it.
    explicit OrvaneDB(std::unique_ptr<Schema> schema);
    // Without an owned schema the process-wide catalog is dropped with the engine.
    ~OrvaneDB();
    OrvaneDB(const OrvaneDB&) = delete;
    OrvaneDB& operator=(const OrvaneDB&) = delete;

    // 0 on success; otherwise the exit code of the flag parser, which has printed the help
    // text or the failure message already. A help request also returns 0.
    int parseArgs(int argc, char** argv);
    // Whether the last parseArgs only printed the help text: nothing is to be run then.
    bool helpRequested() const { return helpShown; }
    // The flag parser's message when the last parseArgs refused the arguments, else empty.
    const std::string& flagError() const { return flagError_; }

    // Evaluates the input files and prints the output predicates.
    void run();
    // Asks the run in progress (or the next one) to stop: it raises InterruptException and
    // empties the tables of the heads of its rules. Only stores to a lock-free atomic, so a
    // signal handler may call it.
    void cancel() noexcept { cancelRequested.store(true); }
    // Forgets a request that no run has consumed.
    void clearCancel() noexcept { cancelRequested.store(false); }
    // Evaluates the text (the input files when it is empty); results stay in the schema.
    void runFromInputString(const std::string& program);
    // The parsed rules of the text, one per line; nothing is evaluated.
    std::string explainFromInputString(const std::string& program);

    // Replaces the contents of rules by the rules of the text (the input files when it is
    // empty); facts go straight into their tables while parsing.
    void parseProgram(std::vector<Rule>& rules, const std::string& program);
    // Each rule on its own line.
    void printProgram(std::vector<Rule>& rules);
    // Every output predicate on standard output, then the profiling report with "-r".
    void print();

    Schema* getSchema() const { return context_.schema(); }
    // The options and services of this engine.
    ClientContext& context() { return context_; }

private:
    // Parses, then evaluates unless "--print-program" only asks for the rules.
    void evaluate(const std::string& program, bool printResults);

    // Empties the tables of the rules' heads, so that a stopped run leaves no partial results.
    void emptyHeadTables(const std::set<std::pair<std::string, uint32>>& heads);

    ClientContext context_;
    // Per-rule profiling text collected with "-r"; accumulates over every call of this engine.
    std::string profilingText;
    std::atomic<bool> cancelRequested{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "cancel() must be async-signal-safe");
    bool helpShown = false;
    std::string flagError_;
};

} // namespace orvane
