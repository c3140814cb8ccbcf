#include "parser/parser_director.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/error_handler.hpp"
#include "core/logger.hpp"
#include "grammar.hpp"
#include "parser/parser_input_builder.hpp"
#include "parser/parser_messages.hpp"
#include "parser/token_value.hpp"

namespace orvane {

namespace msg = parser_messages;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

ParserInputDirector::ParserInputDirector(ParserContext& context)
    : scanner_(*this), builder_(std::make_shared<ParserInputBuilder>(context)) {}

ParserInputDirector::~ParserInputDirector() = default;

void ParserInputDirector::configureBuilder(std::shared_ptr<ParserInputBuilder> builder) {
    builder_ = std::move(builder);
}

int ParserInputDirector::parse(std::vector<std::string> files) {
    if (files.empty()) {
        ErrorHandler::errorGeneric(msg::NO_INPUT_FILES);
    }
    for (const std::string& file : files) {
        if (file == "--") {
            parse();
            continue;
        }
        std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(file.c_str(), "rb"));
        if (!stream) {
            // The report names the file that failed, not the position in the one before it.
            fileName_ = file;
            hasFileName_ = true;
            position_ = ScanPosition{};
            lines_.clear();
            currentLine_.clear();
            onError(msg::CANNOT_OPEN_INPUT);
            return -1;
        }
        run(file.c_str(), Input{stream.get(), {}});
        if (errorCount_ != 0) {
            return -1;
        }
    }
    return 0;
}

int ParserInputDirector::parse() {
    run(msg::STDIN_NAME, Input{stdin, {}});
    if (errorCount_ != 0) {
        ErrorHandler::errorParsing(msg::STDIN_PARSE_FAILED);
    }
    return 0;
}

int ParserInputDirector::parse(const char* name, std::FILE* stream) {
    run(name, Input{stream, {}});
    return errorCount_ != 0 ? -1 : 0;
}

int ParserInputDirector::parse(const std::string& text) {
    run(msg::STRING_NAME, Input{nullptr, text});
    return errorCount_ != 0 ? -1 : 0;
}

void ParserInputDirector::startInput(const char* name, std::string_view text) { begin(name, Input{nullptr, text}); }

void ParserInputDirector::begin(const char* name, Input input) {
    input_ = input;
    scanner_.restart();
    fileName_ = name;
    hasFileName_ = true;
    position_ = ScanPosition{1, 0, 0};
    lines_.clear();
    currentLine_.clear();
    pendingFailure_ = nullptr;
}

int ParserInputDirector::run(const char* name, Input input) {
    begin(name, input);
    const int result = orvane_yyparse(*this);
    input_ = Input{};
    if (pendingFailure_) {
        builder_->discardPending();
        std::rethrow_exception(std::exchange(pendingFailure_, nullptr));
    }
    return result;
}

void ParserInputDirector::raiseOnFailure(int parseResult) const {
    if (builder_->isFoundASafetyError()) {
        const std::string& detail = builder_->getSafetyErrorMessage();
        log_message("ERROR", "Error: %s ", detail.c_str());
        ErrorHandler::errorParsing(std::string(msg::ABORT_UNSAFE_RULE) + "\n" + detail);
    }
    if (parseResult != 0) {
        std::string message = msg::ABORT_PARSER_ERRORS;
        if (!firstError_.empty()) {
            message += "\n" + firstError_;
        }
        ErrorHandler::errorParsing(message);
    }
}

int ParserInputDirector::readInput(char* buffer, int maxSize) {
    size_t count = 0;
    if (input_.stream != nullptr) {
        count = std::fread(buffer, 1, static_cast<size_t>(maxSize), input_.stream);
    } else {
        count = std::min(input_.text.size(), static_cast<size_t>(maxSize));
        std::memcpy(buffer, input_.text.data(), count);
        input_.text.remove_prefix(count);
    }
    for (size_t i = 0; i < count; i++) {
        const char byte = buffer[i];
        if (byte == '\n') {
            lines_.push_back(std::move(currentLine_));
            currentLine_.clear();
        } else if (byte != '\r') {
            currentLine_ += byte;
        }
    }
    return static_cast<int>(count);
}

void ParserInputDirector::onError(const char* message) {
    // A failure raised inside the parse is reported by its exception, not as a parse error.
    if (errorReported_ || pendingFailure_) {
        return;
    }
    errorReported_ = true;
    errorCount_++;
    std::string prefix;
    if (hasFileName_ && !fileName_.empty()) {
        prefix = fileName_ + ": ";
    }
    prefix += "line " + std::to_string(position_.line) + " : ";
    log_message("ERROR", "%s", prefix.c_str());
    log_message("ERROR", "%s", message);
    firstError_ = prefix + message;
    const std::string text = offendingLine();
    if (text.empty()) {
        return;
    }
    log_message("ERROR", "  %s", text.c_str());
    const int64 caret = std::max<int64>(0, std::min<int64>(position_.tokenColumn, static_cast<int64>(text.size())));
    log_message("ERROR", "%s", (std::string(static_cast<size_t>(caret) + 2, ' ') + "^").c_str());
}

std::string ParserInputDirector::offendingLine() const {
    const int64 line = position_.line;
    const int64 recorded = static_cast<int64>(lines_.size());
    if (line >= 1 && line <= recorded && !lines_[line - 1].empty()) {
        return lines_[line - 1];
    }
    if (!currentLine_.empty()) {
        return currentLine_;
    }
    if (line >= 2 && line - 2 < recorded) {
        return lines_[line - 2];
    }
    return {};
}

void ParserInputDirector::onNewLine() {
    position_.line++;
    position_.column = 0;
}

int ParserInputDirector::nextToken(TokenValue& value) {
    if (pendingFailure_) {
        return 0;
    }
    try {
        return scanner_.next(value);
    } catch (...) {
        pendingFailure_ = std::current_exception();
        return TOKEN_ERROR;
    }
}

} // namespace orvane
