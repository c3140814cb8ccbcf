#include "core/value.hpp"
#include "core/vector.hpp"
#include "core/vector_operations.hpp"

namespace orvane {

// A single value converts through the same vector casts as a column holding it would. The
// target vector carries the full logical type, so a DECIMAL target rescales by its scale and
// a DATE target parses dates, even though the result is typed by storage only.
bool Value::tryCastAs(const LogicalType& target, Value& result, std::string* errorText) const {
    result = clone();
    if (target == LogicalType(physicalTypeToLogicalType(type_))) {
        return true;
    }
    if (result.isDoubleQuotedString()) {
        result.text_ = result.text_.substr(1, result.text_.size() - 2);
    }
    Vector source(result);
    Vector converted(target);
    if (!VectorOperations::tryCast(source, converted, 1, errorText)) {
        return false;
    }
    result = converted.getValue(0);
    return true;
}

} // namespace orvane
