#include "sql/tree/groupby.hpp"

namespace orvane::sql {

std::vector<QualifiedName> Groupby::getQualifiedNames() const {
    std::vector<QualifiedName> names;
    for (const auto& item : items_) {
        names.push_back(item.getValues().empty() ? QualifiedName() : item.getValues()[0].getQualifier());
    }
    return names;
}

void Groupby::setQualifiedNames(const QualifiedName& name, uint64 index) {
    items_[index].getValues()[0].setQualifier(name);
}

std::string Groupby::toString() const {
    if (items_.empty()) {
        return "";
    }
    std::string text = "GROUP BY ";
    for (size_t i = 0; i < items_.size(); i++) {
        text += (i > 0 ? ", " : "") + items_[i].toString(true);
    }
    return text;
}

} // namespace orvane::sql
