#include "python/alias_check.hpp"

#include <stdexcept>

#include "python/load_df_messages.hpp"

namespace orvane::python {

namespace {

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

bool isAliasCharacter(char c) {
    return isLowerLetter(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

void checkAlias(const std::string& alias) {
    if (alias.empty() || !isLowerLetter(alias[0])) {
        throw std::runtime_error(load_df_messages::ALIAS_FIRST_CHARACTER);
    }
    for (char c : alias) {
        if (!isAliasCharacter(c)) {
            throw std::runtime_error(load_df_messages::ALIAS_LATER_CHARACTERS);
        }
    }
}

} // namespace orvane::python
