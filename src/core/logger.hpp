#pragma once

namespace orvane {

// Process-wide log file. Lines look like "[2024-01-31 12:00:00]  - LEVEL - message".
// Returns 0, or -1 when the file cannot be opened (logging is then off).
int init_logger(const char* path, int echo);
// Appends one line (printf-style format); does nothing while logging is off.
void log_message(const char* level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Closes the log file; returns the result of closing it, or 0 when none was open.
int close_logger();

} // namespace orvane
