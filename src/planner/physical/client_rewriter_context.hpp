#pragma once

#include <string>
#include <vector>

#include "planner/rewriters/rewriter_context.hpp"

namespace orvane {

class ClientContext;

// The rewriters' view of an engine context: its current schema and its function register.
class ClientRewriterContext : public RewriterContext {
public:
    explicit ClientRewriterContext(ClientContext& context) : context_(context) {}

    Predicate* getOneRowPredicate() override;
    bool holdsRows(Predicate* predicate) override;
    TableFunctionRoles getTableFunctionRoles(const std::string& name,
                                             const std::vector<LogicalType>& inputTypes) override;

private:
    ClientContext& context_;
};

} // namespace orvane
