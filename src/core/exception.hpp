#pragma once

#include <exception>
#include <string>

namespace orvane {

// Base of every failure the engine raises; carries the bare message and a numeric kind.
class OrvaneException : public std::exception {
public:
    OrvaneException(std::string message, int code) : message_(std::move(message)), code_(code) {}
    const char* what() const noexcept override { return message_.c_str(); }
    int code() const noexcept { return code_; }

private:
    std::string message_;
    int code_;
};

class ParsingException : public OrvaneException {
public:
    static constexpr int CODE = 100;
    explicit ParsingException(std::string message) : OrvaneException(std::move(message), CODE) {}
};

class GenericException : public OrvaneException {
public:
    static constexpr int CODE = 110;
    explicit GenericException(std::string message) : OrvaneException(std::move(message), CODE) {}
};

class NotImplementedException : public OrvaneException {
public:
    static constexpr int CODE = 120;
    explicit NotImplementedException(std::string message) : OrvaneException(std::move(message), CODE) {}
};

// A run stopped on request (an interrupt from the user), not because anything failed.
class InterruptException : public OrvaneException {
public:
    static constexpr int CODE = 140;
    explicit InterruptException(std::string message) : OrvaneException(std::move(message), CODE) {}
};

class OutOfMemoryException : public OrvaneException {
public:
    static constexpr int CODE = 130;
    explicit OutOfMemoryException(std::string message) : OrvaneException(std::move(message), CODE) {}
};

} // namespace orvane
