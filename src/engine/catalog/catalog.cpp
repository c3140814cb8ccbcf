#include "engine/catalog/catalog.hpp"

namespace orvane {

// Destroyed with the other static objects at process exit when still held.
std::unique_ptr<Catalog> Catalog::instance_;

Catalog::Catalog() : defaultSchema_("default") {}

Catalog& Catalog::instance() {
    if (instance_ == nullptr) {
        instance_ = std::make_unique<Catalog>();
    }
    return *instance_;
}

void Catalog::dropCatalog() { instance_.reset(); }

} // namespace orvane
