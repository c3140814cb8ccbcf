#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "core/exception.hpp"
#include "engine/facade/facade_messages.hpp"
#include "engine/facade/orvane_db.hpp"

namespace {

// The engine an interrupt stops; set before the handler is installed and never changed after.
orvane::OrvaneDB* interruptedEngine = nullptr;

void onInterrupt(int) { interruptedEngine->cancel(); }

// While alive, the first interrupt asks the engine's run to stop cleanly; the handler then
// reverts to the default, so a second one ends the process at once. Declared after the engine,
// so the default is back before the engine goes away.
class StopOnInterrupt {
public:
    explicit StopOnInterrupt(orvane::OrvaneDB& db) {
        interruptedEngine = &db;
        struct sigaction action = {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, nullptr);
    }
    ~StopOnInterrupt() { std::signal(SIGINT, SIG_DFL); }
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;
};

} // namespace

// The command-line driver: evaluates the program files given with "-i" and prints the output
// predicates. Exits with 1 when the evaluation raised an error, with 130 when an interrupt
// stopped it.
int main(int argc, char** argv) {
    try {
        orvane::OrvaneDB db(std::make_unique<orvane::Schema>("main"));
        // Before anything that takes time, the log file's creation included.
        const StopOnInterrupt interrupts(db);
        const int parsed = db.parseArgs(argc, argv);
        if (parsed != 0 || db.helpRequested()) {
            return parsed;
        }
        db.run();
    } catch (const orvane::InterruptException&) {
        return orvane::facade_messages::INTERRUPTED_EXIT_CODE;
    } catch (const orvane::OrvaneException&) {
        // Already reported on standard error by the error handler that raised it.
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s%s\n", orvane::facade_messages::UNEXPECTED_ERROR, error.what());
        return 1;
    }
    return 0;
}
