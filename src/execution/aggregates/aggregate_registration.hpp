#pragma once

namespace orvane {

class FunctionRegister;

// Registers the generators of "#sum", "#min", "#max", "#avg" and "#count".
void registerAggregateFunctions(FunctionRegister& functions);

} // namespace orvane
