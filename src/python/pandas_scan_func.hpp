#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/numeric_types.hpp"
#include "core/types.hpp"
#include "execution/functions/function.hpp"
#include "execution/functions/function_generator.hpp"
#include "python/registered_object.hpp"

namespace orvane {
class ClientContext;
}

namespace orvane::python {

// The generator of "&pandas_scan", which reads the rows of a DataFrame that load_df has
// registered with the engine's db.
class PandasScanFunc : public FunctionGenerator {
public:
    // The scan of context reads only the DataFrames held in registeredObjects, which must
    // outlive the generator's use.
    PandasScanFunc(ClientContext& context, const RegisteredObjects& registeredObjects);
    ~PandasScanFunc() override;

    std::string getName() override;
    std::shared_ptr<Function> createFunction(const std::vector<LogicalType>& argumentTypes) override;

private:
    ClientContext& context_;
    bool attached_ = false;
};

// Registers "&pandas_scan" with the context's function register, for the db whose registered
// objects are given.
void registerPandasScan(ClientContext& context, const RegisteredObjects& registeredObjects);

// Whether the object at address is registered with the db of context. Needs the interpreter
// lock.
bool isRegisteredDataFrame(ClientContext& context, uint64 address);

} // namespace orvane::python
