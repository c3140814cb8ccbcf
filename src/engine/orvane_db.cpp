#include "engine/orvane_db.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "core/error_handler.hpp"
#include "core/logger.hpp"
#include "engine/catalog.hpp"
#include "engine/engine_parser_context.hpp"
#include "engine/facade_messages.hpp"
#include "engine/function_profiler.hpp"
#include "engine/predicate_tables.hpp"
#include "engine/text_output_builder.hpp"
#include "execution/partitioned_prl_hash_table.hpp"
#include "execution/scheduler.hpp"
#include "execution/task_executor.hpp"
#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"

namespace orvane {

namespace msg = facade_messages;

OrvaneDB::OrvaneDB(std::unique_ptr<Schema> schema) : ClientContext(std::move(schema)) {}

OrvaneDB::~OrvaneDB() {
    // The default schema's tables hold blocks of this engine's buffer manager, which the
    // context releases after this body: drop them first.
    if (ownedSchema == nullptr) {
        Catalog::dropCatalog();
    }
}

int OrvaneDB::parseArgs(int argc, char** argv) {
    helpShown = false;
    flagError_.clear();
    CLI::App app{msg::APP_DESCRIPTION, ""};
    // Declaring an option with a default assigns it at once, so every call starts from these.
    logFile = "ovdb.log";
    threads = std::max<uint64>(std::thread::hardware_concurrency(), 1);
    app.add_option("-l,--log-file", logFile, "Log file");
    app.add_flag("-p,--print-log", printLog, "Print log");
    app.add_flag("--print-program", ClientContext::printProgram, "Print only the datalog program");
    app.add_option("-i,--input-files", inputFiles, "Single shot run");
    app.add_option("-t,--threads", threads, "Numbers of threads")
        ->type_name("UINT")
        ->check(CLI::Validator(
            [](std::string& text) {
                // Read signed, so that "-1" is refused rather than wrapped to a huge count.
                int64 value = 0;
                if (CLI::detail::lexical_cast(text, value) && (value < 1 || value > msg::MAX_THREADS)) {
                    return msg::threadCountOutOfRange();
                }
                return std::string();
            },
            ""));
    app.add_flag("-a,--print-all", printAll, "Print all predicates");
    app.add_flag("-r,--print-profiling", printProfiling, "Print profilings");
    app.add_flag("-d,--distinct", distinct, "Set distinct all the predicates");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        helpShown = true;
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        flagError_ = error.what();
        return app.exit(error);
    }
    init_logger(logFile.c_str(), printLog ? 1 : 0);
    return 0;
}

void OrvaneDB::run() { evaluate("", true); }

void OrvaneDB::runFromInputString(const std::string& program) { evaluate(program, false); }

void OrvaneDB::evaluate(const std::string& program, bool printResults) {
    std::vector<Rule> rules;
    parseProgram(rules, program);
    if (ClientContext::printProgram) {
        printProgram(rules);
        return;
    }
    std::vector<std::pair<std::string, uint32>> heads;
    for (Rule& rule : rules) {
        for (Atom& head : rule.getHead()) {
            if (head.getPredicate() == nullptr) {
                continue;
            }
            heads.emplace_back(head.getPredicate()->getName(), head.getPredicate()->getArity());
        }
    }
    Scheduler scheduler(this, &cancelRequested);
    try {
        // Declared after the scheduler: on an error the workers are stopped and joined before
        // the queue they serve goes away.
        TaskExecutor executor(scheduler.getQueue(), threads);
        executor.startThreads();
        processProgram(rules, scheduler);
        executor.stopThreadsAndJoin();
    } catch (const InterruptException&) {
        // The request is used up by this run; no worker runs any more.
        cancelRequested.store(false);
        emptyHeadTables(heads);
        throw;
    }
    if (printResults) {
        print();
    }
}

void OrvaneDB::emptyHeadTables(const std::vector<std::pair<std::string, uint32>>& heads) {
    for (const auto& [name, arity] : heads) {
        // The fresh table keeps what the program said of the predicate: shown or internal, set
        // semantics or not.
        const Predicate* old = schema->createPredicate(this, name.c_str(), arity);
        const bool internal = old->isInternal();
        const bool distinct = old->isDistinct();
        schema->deletePredicate(name.c_str(), arity);
        Predicate* fresh = schema->createPredicate(this, name.c_str(), arity);
        fresh->setInternal(internal);
        if (distinct) {
            fresh->setDistinct();
        }
    }
}

std::string OrvaneDB::explainFromInputString(const std::string& program) {
    std::vector<Rule> rules;
    parseProgram(rules, program);
    std::string text;
    for (const Rule& rule : rules) {
        text += rule.toString() + "\n";
    }
    return text;
}

void OrvaneDB::parseProgram(std::vector<Rule>& rules, const std::string& program) {
    EngineParserContext engineView(*this);
    ParserContext parserContext = engineView.parserContext();
    ParserInputDirector director(parserContext);
    const int result = program.empty() ? director.parse(std::vector<std::string>(inputFiles)) : director.parse(program);
    director.raiseOnFailure(result);
    ParserInputBuilder* builder = director.getBuilder();
    if (builder->isSQL()) {
        ErrorHandler::errorNotImplemented(msg::SQL_NOT_IMPLEMENTED);
    }
    rules = std::move(builder->getProgram());
}

void OrvaneDB::printProgram(std::vector<Rule>& rules) {
    for (const Rule& rule : rules) {
        std::cout << rule.toString() << std::endl;
    }
}

void OrvaneDB::print() {
    for (Predicate* predicate : schema->getPredicates()) {
        if (predicate->isInternal()) {
            continue;
        }
        PredicateTables& table = *schema->getPredicateTable(predicate);
        table.initializeChunks();
        if (table.getCount() == 0) {
            continue;
        }
        if (predicate->isDistinct()) {
            PartitionedPRLHashTable& rows = *table.getPartitionedPRLHashTable();
            DataChunk chunk;
            chunk.initialize(rows.getTypes());
            for (uint64 offset = 0; offset < rows.getSize(); offset += STANDARD_VECTOR_SIZE) {
                chunk.reset();
                rows.scan(offset, chunk, STANDARD_VECTOR_SIZE);
                TextOutputBuilder::outputAtoms(chunk, predicate);
            }
        } else {
            ChunkCollection& chunks = table.getChunks();
            for (uint64 i = 0; i < chunks.chunkCount(); i++) {
                TextOutputBuilder::outputAtoms(chunks.getChunk(i), predicate);
            }
        }
    }
    if (printProfiling) {
        std::fprintf(stderr, "\n\n%s\n%s\n", profilingText.c_str(), FunctionProfiler::instance().toString().c_str());
        std::fflush(stderr);
    }
}

} // namespace orvane
