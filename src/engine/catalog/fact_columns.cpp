#include "engine/catalog/fact_columns.hpp"

#include <string>

#include "core/common_type.hpp"
#include "core/error_handler.hpp"
#include "engine/catalog/engine_messages.hpp"
#include "parser/parser_messages.hpp"

namespace orvane {

namespace {

bool isNullConstant(const Term& term) { return term.getType() == TermType::CONSTANT && term.getValue().isNull(); }

bool isText(const LogicalType& type) { return type.getPhysicalType() == PhysicalType::STRING; }

} // namespace

LogicalType factTermType(const Term& term) {
    if (term.getLogicalType().id() != LogicalTypeId::UNKNOWN) {
        return term.getLogicalType();
    }
    return LogicalType(physicalTypeToLogicalType(term.getPhysicalType()));
}

LogicalType widenFactColumn(const LogicalType& column, const Term& term, const Predicate& predicate, uint64 index) {
    const LogicalType value = factTermType(term);
    if (isNullConstant(term) || value.id() == LogicalTypeId::UNKNOWN) {
        return column;
    }
    if (column.id() == LogicalTypeId::UNKNOWN) {
        return value;
    }
    const LogicalType common = getCommonType(column, value, Operator::NONE);
    if (isText(column) != isText(value) || common.id() == LogicalTypeId::UNKNOWN) {
        ErrorHandler::errorParsing(parser_messages::factColumnConflict(
            predicate.getName(), index, logicalTypeToString(column.id()), logicalTypeToString(value.id())));
    }
    if (term.getLogicalType().id() != LogicalTypeId::UNKNOWN) {
        return value;
    }
    if (value.getPhysicalType() == column.getPhysicalType()) {
        return column;
    }
    return common;
}

Value factCellValue(const Term& term, const LogicalType& column, const Predicate& predicate, uint64 index) {
    if (isNullConstant(term)) {
        return Value::null();
    }
    if (factTermType(term) == column) {
        return term.getValue();
    }
    Value converted;
    if (!term.getValue().tryCastAs(column, converted)) {
        ErrorHandler::errorParsing(engine_messages::factValueNotConvertible(
            term.getValue().toString(), logicalTypeToString(column.id()), index, predicate.getName()));
    }
    return converted;
}

uint64 rangeFactRows(const Atom& fact) {
    uint64 rows = 1;
    for (const Term& term : fact.getTerms()) {
        if (term.getType() != TermType::RANGE) {
            continue;
        }
        const IntervalTerm interval = term.getInterval();
        if (interval.high < interval.low) {
            return 0;
        }
        // Each length is below 2^32 and rows at most 2^31 here, so the product fits.
        rows *= static_cast<uint64>(static_cast<int64>(interval.high) - interval.low + 1);
        if (rows > MAX_RANGE_FACT_ROWS) {
            return rows;
        }
    }
    return rows;
}

} // namespace orvane
