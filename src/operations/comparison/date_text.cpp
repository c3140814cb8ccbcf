#include "operations/comparison/date_text.hpp"

#include <cstring>
#include <string>

#include "core/date.hpp"
#include "core/error_handler.hpp"
#include "core/orva_string.hpp"
#include "operations/comparison/comparison_messages.hpp"

namespace orvane {

int32 parseDateText(const OrvaString& text) {
    idx_t position = 0;
    int32 day = 0;
    if (Date::tryConvertDate(text.getData(), text.length, position, day, true)) {
        return day;
    }
    const char* data = text.getData();
    const auto shown = static_cast<const char*>(std::memchr(data, '\0', text.length));
    ErrorHandler::errorParsing(std::string(DATE_TEXT_ERROR) +
                               std::string(data, shown == nullptr ? text.length : shown - data));
}

} // namespace orvane
