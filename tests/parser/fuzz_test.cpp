#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "core/exception.hpp"
#include "parser_test_support.hpp"

using namespace orvane;
using namespace orvane::testing;

namespace {

// Error reports go to standard error; silence them while thousands of inputs fail.
class SilencedStderr {
public:
    SilencedStderr() : saved_(::dup(2)) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    ~SilencedStderr() {
        ::dup2(saved_, 2);
        ::close(saved_);
    }

private:
    int saved_;
};

const std::vector<std::string> VOCABULARY = {
    "p", "q", "r", "X", "Y", "Z", "_", "0", "1", "300", "2.5", "18446744073709551616", "'s'", "\"t u\"", "(", ")",
    ",", ".", "..", ":-", ":~", "?", "|", "not", "-", "=", "==", "!=", "<", "<=", ">", ">=", "+", "*", "/", "\\",
    "#count", "#sum", "#min", "#max", "#avg", "#[", "#ID", "{", "}", ";", ":", "&", "read_csv", "gen_id", "[", "]",
    "@", "\\E", "is", "null", "OR", "AND", "#limit 3\n", "#order_by X desc\n", "#limit\n", "\n", "%@sql", "SELECT",
    "FROM", "WHERE", "GROUP", "BY", "ORDER", "LIMIT", "AS", "COPY", "TO", "IN", "NOT", "LIKE", "COUNT", "SUM",
    "ASC", "DESC", "'f.csv'", "$", "%", "%@"};

const std::vector<std::string> SEEDS = {
    "p(X, Y) :- q(X, Z), r(Z, Y), not s(X), X != Y.",
    "p(S) :- S = #sum{V; G : q(V, G), V > 0}.",
    "p(S, N) :- (S, N) = #[sum, count]{V : t(V)}.",
    "#limit 3\n#order_by X desc\np(X) :- q(X), X = Y * 2 + 1, r(Y).",
    "p(X) :- &read_csv('f.csv'; sep=';'; X).",
    "p(1..3, a). q(-5). r(X)?",
    "%@sql SELECT a, COUNT(*) AS c FROM p, 'd.csv' AS t WHERE a = 1 AND (b > 2 OR c IN (1, 2)) GROUP BY a "
    "ORDER BY c DESC LIMIT 5;",
    "%@sql COPY (SELECT x FROM q WHERE y NOT IN (SELECT z FROM r)) TO 'o.csv' (header=true)",
};

// Parses a text and reports anything but the engine's own exceptions.
void parseSurvives(const std::string& text, uint32_t seed) {
    ParseRun run;
    try {
        run.director.raiseOnFailure(run.parse(text));
    } catch (const OrvaneException&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << "seed " << seed << ": " << error.what() << " for input: " << text;
    }
}

} // namespace

TEST(ParserFuzzTest, RandomBytes) {
    const uint32_t seed = 20240611;
    std::mt19937 random(seed);
    SilencedStderr silence;
    for (int round = 0; round < 3000; round++) {
        std::string text(random() % 64, '\0');
        for (char& byte : text) {
            byte = static_cast<char>(random() % 256);
        }
        parseSurvives(text, seed);
    }
}

TEST(ParserFuzzTest, RandomTokenSequences) {
    const uint32_t seed = 7;
    std::mt19937 random(seed);
    SilencedStderr silence;
    for (int round = 0; round < 4000; round++) {
        std::string text = round % 4 == 0 ? "%@sql SELECT " : "";
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; i++) {
            text += VOCABULARY[random() % VOCABULARY.size()] + (random() % 3 == 0 ? "" : " ");
        }
        parseSurvives(text, seed);
    }
}

TEST(ParserFuzzTest, MutatedPrograms) {
    const uint32_t seed = 99;
    std::mt19937 random(seed);
    SilencedStderr silence;
    for (int round = 0; round < 4000; round++) {
        std::string text = SEEDS[random() % SEEDS.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits && !text.empty(); i++) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text.erase(at, 1 + random() % 3); break;
            case 1: text.insert(at, VOCABULARY[random() % VOCABULARY.size()]); break;
            default: text[at] = static_cast<char>(32 + random() % 95); break;
            }
        }
        parseSurvives(text, seed);
    }
}
