#pragma once

#include <memory>

#include "engine/catalog/schema.hpp"

namespace orvane {

// The process-wide holder of the default schema, used by engine contexts that own no schema.
// Created by its first user and dropped explicitly (or at process exit); not synchronised:
// engines are created and destroyed on one thread.
class Catalog {
public:
    Catalog();

    // The singleton, created when there is none.
    static Catalog& instance();
    // Destroys the singleton with every table of its default schema; the next user gets a
    // fresh one.
    static void dropCatalog();

    Schema* getDefaultSchema() { return &defaultSchema_; }

    static std::unique_ptr<Catalog> instance_;

private:
    Schema defaultSchema_;
};

} // namespace orvane
