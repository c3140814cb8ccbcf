#pragma once

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric_types.hpp"
#include "parser/parser_context.hpp"
#include "parser/scanner.hpp"

namespace orvane {

class ParserInputBuilder;
union TokenValue;

// Where the scanner stands: the line being scanned (1 at the start of a parse), the bytes
// since the last line end, and the column at which the last scanned text started.
struct ScanPosition {
    int64 line = 0;
    int64 column = 0;
    int64 tokenColumn = 0;
};

// Runs the parse of one program: binds the scanner to the input, runs the parser, keeps the
// input lines for error messages and reports the first error. The builder it owns receives
// the parse events.
class ParserInputDirector {
public:
    explicit ParserInputDirector(ParserContext& context);
    ~ParserInputDirector();
    ParserInputDirector(const ParserInputDirector&) = delete;
    ParserInputDirector& operator=(const ParserInputDirector&) = delete;

    void configureBuilder(std::shared_ptr<ParserInputBuilder> builder);
    ParserInputBuilder* getBuilder() const { return builder_.get(); }

    // Each file is a program of its own, all built into the same builder; "--" is standard
    // input. 0 when every file parsed without error, else -1.
    int parse(std::vector<std::string> files);
    // Standard input; raises a parsing error when the parse failed.
    int parse();
    // An open stream, which stays open.
    int parse(const char* name, std::FILE* stream);
    // A program held in memory.
    int parse(const std::string& text);

    // After a parse: raises the error that refuses the program, if any, naming the first
    // recorded error after its fixed first line.
    void raiseOnFailure(int parseResult) const;

    int32 getErrorCount() const { return errorCount_; }
    // Position prefix and message of the first reported error; empty when none.
    const std::string& getFirstError() const { return firstError_; }

    // Scanner hooks.
    int readInput(char* buffer, int maxSize);
    void onError(const char* message);
    void onNewLine();
    ScanPosition& position() { return position_; }

    // Binds a program text as the scanner's input without parsing it, for callers that read
    // the tokens themselves through nextToken.
    void startInput(const char* name, std::string_view text);

    // Parser hooks. A failure inside the scanner or a builder event is kept and raised again
    // once the parser has unwound, so the parser always cleans up its own stack.
    int nextToken(TokenValue& value);
    template <class Event>
    bool runEvent(Event&& event) noexcept {
        try {
            event();
            return true;
        } catch (...) {
            pendingFailure_ = std::current_exception();
            return false;
        }
    }

private:
    struct Input {
        std::FILE* stream = nullptr;
        std::string_view text;
    };

    void begin(const char* name, Input input);
    int run(const char* name, Input input);
    std::string offendingLine() const;

    Scanner scanner_;
    std::shared_ptr<ParserInputBuilder> builder_;
    std::string fileName_;
    bool hasFileName_ = false;
    ScanPosition position_;
    int32 errorCount_ = 0;
    bool errorReported_ = false;
    std::string firstError_;
    std::vector<std::string> lines_;
    std::string currentLine_;
    Input input_;
    std::exception_ptr pendingFailure_;
};

} // namespace orvane
