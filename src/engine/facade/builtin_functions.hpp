#pragma once

namespace orvane {

class FunctionRegister;

// Registers the aggregate generators ("#sum", "#min", "#max", "#avg", "#count") and the built-in
// table functions. A name registered earlier keeps its first generator.
void registerBuiltinFunctions(FunctionRegister& functions);

} // namespace orvane
