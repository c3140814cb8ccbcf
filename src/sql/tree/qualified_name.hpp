#pragma once

#include <string>

namespace orvane::sql {

// A column as written in a query: t.c has the qualifier t, a bare c an empty one.
struct QualifiedName {
    std::string columnName;
    std::string tableQualifier;
};

} // namespace orvane::sql
