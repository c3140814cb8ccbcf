#include "core/logger.hpp"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace orvane {

namespace {

// One lock keeps every line whole when workers log at the same time.
std::mutex logger_mutex;
FILE* log_file = nullptr;
int echo_flag = 0;

std::string localTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

std::string formatMessage(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

int init_logger(const char* path, int echo) {
    std::lock_guard<std::mutex> guard(logger_mutex);
    if (log_file != nullptr) {
        std::fclose(log_file);
    }
    log_file = std::fopen(path, "a");
    echo_flag = echo;
    return log_file == nullptr ? -1 : 0;
}

void log_message(const char* level, const char* format, ...) {
    std::lock_guard<std::mutex> guard(logger_mutex);
    if (log_file == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    std::string line = "[" + localTimeText() + "] " + " - " + level + " - " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), log_file);
    std::fflush(log_file);
    if (echo_flag != 0) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
}

int close_logger() {
    std::lock_guard<std::mutex> guard(logger_mutex);
    if (log_file == nullptr) {
        return 0;
    }
    int result = std::fclose(log_file);
    log_file = nullptr;
    return result;
}

} // namespace orvane
