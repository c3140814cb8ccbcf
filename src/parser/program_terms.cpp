#include "parser/program_terms.hpp"

#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "core/vector_storage_switch.hpp"
#include "parser/parser_messages.hpp"
#include "parser/predicate.hpp"

namespace orvane::program_terms {

namespace {

// A text whose first and last characters are the same quote; a lone quote counts, giving
// the empty string.
bool isQuoted(std::string_view text) {
    return !text.empty() && (text.front() == '\'' || text.front() == '"') && text.back() == text.front();
}

std::string_view unquoted(std::string_view text) {
    return text.size() < 2 ? std::string_view() : text.substr(1, text.size() - 2);
}

template <class T>
std::optional<T> parseWhole(std::string_view text) {
    T result{};
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, result);
    if (status != std::errc() || stop != end) {
        return std::nullopt;
    }
    return result;
}

bool isDecimal(std::string_view text) { return text.find('.') != std::string_view::npos; }

std::optional<Term> numberTerm(std::string_view text) {
    if (isDecimal(text)) {
        auto number = parseWhole<double>(text);
        return number ? std::optional<Term>(Term(*number)) : std::nullopt;
    }
    auto number = parseWhole<uint64>(text);
    return number ? std::optional<Term>(Term::createSmallestConstantNumericTerm(*number)) : std::nullopt;
}

// Integer storage types widened to 64 bits with their sign.
// WIDE is int64 or uint64: the integers of that signedness, widened to it; nothing for others.
template <class WIDE>
std::optional<WIDE> widenedInteger(const Value& value) {
    std::optional<WIDE> widened;
    visitIntegerStorage(value.getPhysicalType(), [&](auto element) {
        using T = decltype(element);
        if constexpr (std::is_signed_v<T> == std::is_signed_v<WIDE>) {
            widened = value.getValueUnsafe<T>();
        }
    });
    return widened;
}

std::optional<int64> signedValue(const Value& value) {
    return widenedInteger<int64>(value);
}

std::optional<uint64> unsignedValue(const Value& value) {
    return widenedInteger<uint64>(value);
}

// The negation of an integer constant, when it exists in 64 signed bits.
std::optional<int64> negatedInteger(const Value& value) {
    if (auto number = signedValue(value)) {
        if (*number == std::numeric_limits<int64>::min()) {
            return std::nullopt;
        }
        return -*number;
    }
    if (auto number = unsignedValue(value)) {
        constexpr uint64 magnitudeOfMinimum = uint64(1) << 63;
        if (*number > magnitudeOfMinimum) {
            return std::nullopt;
        }
        // Two's complement of the magnitude, computed without signed overflow.
        return static_cast<int64>(~*number + 1);
    }
    return std::nullopt;
}

std::optional<std::string> negateConstant(Term& term) {
    Value& value = term.getValue();
    if (value.isNull()) {
        return std::nullopt;
    }
    switch (value.getPhysicalType()) {
    case PhysicalType::STRING: return std::nullopt;
    case PhysicalType::DOUBLE:
        term = Term(-value.getValueUnsafe<double>());
        return std::nullopt;
    case PhysicalType::FLOAT:
        term = Term(-value.getValueUnsafe<float>());
        return std::nullopt;
    default: break;
    }
    auto negated = negatedInteger(value);
    if (!negated) {
        return parser_messages::numberOutOfRange("-" + term.toString());
    }
    Term::setConstantNumericTerm(term, *negated);
    return std::nullopt;
}

Term minusOne() { return Term(static_cast<int8>(-1)); }

} // namespace

std::optional<Term> fromText(const char* text) {
    std::string_view view(text);
    if (!view.empty() && view.front() >= 'A' && view.front() <= 'Z') {
        return Term::createVariable(text);
    }
    if (isQuoted(view)) {
        return Term(std::string(unquoted(view)));
    }
    if (!view.empty() && view.front() >= 'a' && view.front() <= 'z') {
        return Term(std::string(view));
    }
    return numberTerm(view);
}

std::optional<Value> sqlValueFromText(const char* text) {
    std::string_view view(text);
    if (view == "*") {
        return Value("*");
    }
    if (isQuoted(view)) {
        return Value(std::string(unquoted(view)));
    }
    if (!view.empty() && ((view.front() >= 'a' && view.front() <= 'z') || (view.front() >= 'A' && view.front() <= 'Z'))) {
        return Value(std::string(view));
    }
    if (isDecimal(view)) {
        auto number = parseWhole<double>(view);
        return number ? std::optional<Value>(Value(*number)) : std::nullopt;
    }
    auto number = parseWhole<uint64>(view);
    return number ? std::optional<Value>(Value(*number)) : std::nullopt;
}

std::optional<int32> int32FromText(const std::string& text) { return parseWhole<int32>(text); }

std::optional<std::string> negate(Term& term) {
    term.setNegative(true);
    switch (term.getType()) {
    case TermType::CONSTANT:
        if (auto error = negateConstant(term)) {
            return error;
        }
        break;
    case TermType::VARIABLE: term = Term::createArith(std::move(term), minusOne(), Operator::MULTIPLICATION); break;
    case TermType::ARITH:
        if (term.isParenthesized()) {
            term = Term::createArith(minusOne(), std::move(term), Operator::MULTIPLICATION);
        } else {
            term.addInArithTermBegin(minusOne(), Operator::MULTIPLICATION);
        }
        break;
    case TermType::RANGE: {
        IntervalTerm interval = term.getInterval();
        // Bounds are 32-bit, so their negation and the comparison are exact in 64 bits.
        int64 low = -static_cast<int64>(interval.low);
        if (low > interval.high) {
            return parser_messages::rangeBoundsReversed(low, interval.high);
        }
        term = Term::createRange(static_cast<int32>(low), interval.high);
        break;
    }
    case TermType::NOT_SET: break;
    }
    term.setNegative(true);
    return std::nullopt;
}

Term combine(Term&& left, Term&& right, char op) {
    const bool leftChain = left.getType() == TermType::ARITH;
    const bool rightChain = right.getType() == TermType::ARITH;
    if (leftChain && !left.isParenthesized() && !rightChain) {
        left.addInArithTerm(std::move(right), op);
        return std::move(left);
    }
    if (!leftChain && rightChain && !right.isParenthesized()) {
        right.addInArithTermBegin(std::move(left), Term::getOperator(op));
        return std::move(right);
    }
    return Term::createArith(std::move(left), std::move(right), op);
}

void moveIdentifierLast(std::vector<Term>& terms, uint64 keep) {
    auto isIdentifier = [](const Term& term) {
        return term.getType() == TermType::VARIABLE &&
               term.getValue().getValueUnsafe<std::string>() == Predicate::INTERNAL_ID_VAR;
    };
    bool found = false;
    for (const Term& term : terms) {
        found = found || isIdentifier(term);
    }
    if (!found) {
        return;
    }
    std::vector<Term> reordered;
    for (Term& term : terms) {
        if (reordered.size() < keep && !isIdentifier(term)) {
            reordered.push_back(std::move(term));
        }
    }
    reordered.push_back(Term::createVariable(Predicate::INTERNAL_ID_VAR));
    terms = std::move(reordered);
}

} // namespace orvane::program_terms
