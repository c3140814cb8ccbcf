#include "engine/facade/orvane_db.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <thread>

#include <CLI/CLI.hpp>

#include "core/error_handler.hpp"
#include "core/logger.hpp"
#include "engine/catalog/catalog.hpp"
#include "engine/catalog/engine_parser_context.hpp"
#include "engine/facade/facade_messages.hpp"
#include "engine/facade/builtin_functions.hpp"
#include "engine/facade/engine_sql_catalog.hpp"
#include "engine/facade/function_profiler.hpp"
#include "engine/facade/program_evaluation.hpp"
#include "engine/catalog/predicate_tables.hpp"
#include "engine/facade/text_output_builder.hpp"
#include "execution/hash_tables/partitioned_prl_hash_table.hpp"
#include "execution/pipeline/scheduler.hpp"
#include "execution/pipeline/task_executor.hpp"
#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"
#include "sql/translation/sql_to_datalog.hpp"

namespace orvane {

namespace msg = facade_messages;

OrvaneDB::OrvaneDB(std::unique_ptr<Schema> schema) : context_(std::move(schema)) {
    registerBuiltinFunctions(context_.functions());
}

OrvaneDB::~OrvaneDB() {
    // The default schema's tables hold blocks of this engine's buffer manager, which the
    // context releases after this body: drop them first.
    if (!context_.ownsSchema()) {
        Catalog::dropCatalog();
    }
}

int OrvaneDB::parseArgs(int argc, char** argv) {
    helpShown = false;
    flagError_.clear();
    CLI::App app{msg::APP_DESCRIPTION, ""};
    // Declaring an option with a default assigns it at once, so every call starts from these.
    context_.options().logFile = "ovdb.log";
    context_.options().threads = std::max<uint64>(std::thread::hardware_concurrency(), 1);
    app.add_option("-l,--log-file", context_.options().logFile, "Log file");
    app.add_flag("-p,--print-log", context_.options().printLog, "Print log");
    app.add_flag("--print-program", context_.options().printProgram, "Print only the datalog program");
    app.add_option("-i,--input-files", context_.options().inputFiles, "Single shot run");
    app.add_option("-t,--threads", context_.options().threads, "Numbers of threads")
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
    app.add_flag("-a,--print-all", context_.options().printAll, "Print all predicates");
    app.add_flag("-r,--print-profiling", context_.options().printProfiling, "Print profilings");
    app.add_flag("-d,--distinct", context_.options().distinct, "Set distinct all the predicates");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        helpShown = true;
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        flagError_ = error.what();
        return app.exit(error);
    }
    init_logger(context_.options().logFile.c_str(), context_.options().printLog ? 1 : 0);
    return 0;
}

void OrvaneDB::run() { evaluate("", true); }

void OrvaneDB::runFromInputString(const std::string& program) { evaluate(program, false); }

void OrvaneDB::evaluate(const std::string& program, bool printResults) {
    std::vector<Rule> rules;
    parseProgram(rules, program);
    if (context_.options().printProgram) {
        printProgram(rules);
        return;
    }
    // Each head once, however many rules write it.
    std::set<std::pair<std::string, uint32>> heads;
    for (Rule& rule : rules) {
        for (Atom& head : rule.getHead()) {
            if (head.getPredicate() != nullptr) {
                heads.emplace(head.getPredicate()->getName(), head.getPredicate()->getArity());
            }
        }
    }
    Scheduler scheduler(&context_, &cancelRequested);
    try {
        // Declared after the scheduler: on an error the workers are stopped and joined before
        // the queue they serve goes away.
        TaskExecutor executor(scheduler.getQueue(), context_.options().threads);
        executor.startThreads();
        ProgramEvaluation(context_, scheduler, profilingText).processProgram(rules);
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

void OrvaneDB::emptyHeadTables(const std::set<std::pair<std::string, uint32>>& heads) {
    for (const auto& [name, arity] : heads) {
        // The fresh table keeps what the program said of the predicate: shown or internal, set
        // semantics or not.
        Schema& schema = *context_.schema();
        const Predicate* old = schema.createPredicate(&context_, name.c_str(), arity);
        const bool internal = old->isInternal();
        const bool distinct = old->isDistinct();
        schema.deletePredicate(name.c_str(), arity);
        Predicate* fresh = schema.createPredicate(&context_, name.c_str(), arity);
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
    EngineParserContext engineView(context_);
    ParserContext parserContext = engineView.parserContext();
    ParserInputDirector director(parserContext);
    const int result = program.empty() ? director.parse(std::vector<std::string>(context_.options().inputFiles))
                                       : director.parse(program);
    director.raiseOnFailure(result);
    ParserInputBuilder* builder = director.getBuilder();
    if (!builder->isSQL()) {
        rules = std::move(builder->getProgram());
        return;
    }
    // The statement is normalized in place: translate a copy of it.
    sql::SQLStatement statement = builder->getSqlStatement();
    EngineSqlCatalog catalog(context_);
    bool failed = false;
    std::string error;
    rules = sql::SqlToDatalog(catalog).sqlToDatalog(statement, failed, error);
    if (failed) {
        log_message("ERROR", "Error: %s ", error.c_str());
        ErrorHandler::errorParsing(std::string(msg::ABORT_INCORRECT_SQL) + "\n" + error);
    }
}

void OrvaneDB::printProgram(std::vector<Rule>& rules) {
    for (const Rule& rule : rules) {
        std::cout << rule.toString() << std::endl;
    }
}

void OrvaneDB::print() {
    for (Predicate* predicate : context_.schema()->getPredicates()) {
        if (predicate->isInternal()) {
            continue;
        }
        PredicateTables& table = *context_.schema()->getPredicateTable(predicate);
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
    if (context_.options().printProfiling) {
        std::fprintf(stderr, "\n\n%s\n%s\n", profilingText.c_str(), FunctionProfiler::instance().toString().c_str());
        std::fflush(stderr);
    }
}

} // namespace orvane
