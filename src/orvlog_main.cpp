#include <cstdio>
#include <exception>
#include <memory>

#include "core/exception.hpp"
#include "engine/facade/facade_messages.hpp"
#include "engine/facade/orvane_db.hpp"

// The command-line driver: evaluates the program files given with "-i" and prints the output
// predicates. Exits with 1 when the evaluation raised an error.
int main(int argc, char** argv) {
    try {
        orvane::OrvaneDB db(std::make_unique<orvane::Schema>("main"));
        const int parsed = db.parseArgs(argc, argv);
        if (parsed != 0 || db.helpRequested()) {
            return parsed;
        }
        db.run();
    } catch (const orvane::OrvaneException&) {
        // Already reported on standard error by the error handler that raised it.
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s%s\n", orvane::facade_messages::UNEXPECTED_ERROR, error.what());
        return 1;
    }
    return 0;
}
