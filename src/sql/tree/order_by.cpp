#include "sql/tree/order_by.hpp"

namespace orvane::sql {

std::string OrderBy::toString(const Select& select) const {
    if (colModifiers_.empty()) {
        return "";
    }
    std::string text = "ORDER BY ";
    const auto& items = select.getItems();
    for (size_t i = 0; i < colModifiers_.size(); i++) {
        const ColModifier& modifier = colModifiers_[i];
        if (i > 0) {
            text += ", ";
        }
        // A column past the SELECT list names nothing rather than reading out of bounds.
        if (modifier.column < items.size()) {
            const ValueExpr& item = items[modifier.column];
            text += item.getAlias().empty() ? item.toString(true) : item.getAlias();
        }
        text += " ";
        if (modifier.orderKind == ColModifier::DESCENDING) {
            text += "DESC";
        } else if (modifier.orderKind == ColModifier::ASCENDING) {
            text += "ASC";
        }
    }
    return text;
}

} // namespace orvane::sql
