#pragma once

namespace orvane {

class ParserInputDirector;
union TokenValue;

// The token source of one director. Each scanner keeps its buffers, mode and matched text
// to itself, so several directors can scan at the same time.
class Scanner {
public:
    explicit Scanner(ParserInputDirector& director);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Discards buffered text and returns to normal mode; further text comes from the
    // director's input hook.
    void restart();
    // The next token code, 0 at the end of input. Tokens that carry text leave a new[]
    // copy of it in value.text.
    int next(TokenValue& value);

    // Buffer failures of the generated scanner end the scan with an exception, never
    // the process.
    [[noreturn]] static void fail(const char* message);

private:
    void* state_;
};

} // namespace orvane
