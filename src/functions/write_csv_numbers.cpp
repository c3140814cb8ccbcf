#include "functions/write_csv_numbers.hpp"

#include <charconv>

#include "core/string_vector.hpp"
#include "core/vector.hpp"

namespace orvane {

namespace {

template <class T>
void shortestTexts(Vector& flat, Vector& target, uint64 count) {
    const T* values = reinterpret_cast<const T*>(flat.getData());
    auto* texts = reinterpret_cast<OrvaString*>(target.getData());
    // Enough for the longest shortest form of a double: sign, 17 digits, point, exponent.
    char buffer[32];
    for (uint64 row = 0; row < count; row++) {
        if (!flat.rowIsValid(row)) {
            target.setInvalid(row);
            continue;
        }
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), values[row]);
        texts[row] = StringVector::addString(target, buffer, static_cast<uint64>(result.ptr - buffer));
    }
}

} // namespace

void floatingToShortestText(Vector& source, Vector& target, uint64 count) {
    Vector flat(source);
    flat.normalify(count);
    if (source.getType().getPhysicalType() == PhysicalType::FLOAT) {
        shortestTexts<float>(flat, target, count);
    } else {
        shortestTexts<double>(flat, target, count);
    }
}

} // namespace orvane
