#include "python/pandas_scan_func.hpp"

#include <mutex>
#include <unordered_map>

#include "engine/catalog/client_context.hpp"
#include "execution/functions/pred_function.hpp"
#include "python/pandas_scan_function.hpp"

namespace orvane::python {

namespace {

// The registered objects of each engine context's db. The scan's callbacks reach their db
// only through the context they are given.
struct DbRegistry {
    std::mutex lock;
    std::unordered_map<const ClientContext*, const RegisteredObjects*> objects;
};

DbRegistry& dbRegistry() {
    static DbRegistry registry;
    return registry;
}

} // namespace

PandasScanFunc::PandasScanFunc(ClientContext& context, const RegisteredObjects& registeredObjects)
    : context_(context) {
    DbRegistry& registry = dbRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    attached_ = registry.objects.emplace(&context, &registeredObjects).second;
}

PandasScanFunc::~PandasScanFunc() {
    if (attached_) {
        DbRegistry& registry = dbRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.objects.erase(&context_);
    }
}

std::string PandasScanFunc::getName() { return "&pandas_scan"; }

std::shared_ptr<Function> PandasScanFunc::createFunction(const std::vector<LogicalType>&) {
    return std::make_shared<PredFunction>("&pandas_scan", std::vector<LogicalType>{LogicalType(LogicalTypeId::ADDRESS)},
                                          pandasScanFunction, pandasScanBind, pandasScanInit, pandasScanMaxThreads);
}

void registerPandasScan(ClientContext& context, const RegisteredObjects& registeredObjects) {
    std::unique_ptr<FunctionGenerator> generator = std::make_unique<PandasScanFunc>(context, registeredObjects);
    context.functions().registerFunctionGen(generator);
}

bool isRegisteredDataFrame(ClientContext& context, uint64 address) {
    const RegisteredObjects* objects = nullptr;
    {
        DbRegistry& registry = dbRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        auto found = registry.objects.find(&context);
        if (found == registry.objects.end()) {
            return false;
        }
        objects = found->second;
    }
    for (const auto& [name, object] : *objects) {
        if (reinterpret_cast<uint64>(object->obj.ptr()) == address) {
            return true;
        }
    }
    return false;
}

} // namespace orvane::python
