#include "engine/facade/builtin_functions.hpp"

#include "execution/aggregates/aggregate_registration.hpp"
#include "execution/functions/function_register.hpp"
#include "functions/gen_id.hpp"
#include "functions/like_func.hpp"
#include "functions/read_csv_function.hpp"
#include "functions/write_csv_func.hpp"
#include "parquet/read_parquet_function.hpp"
#include "parquet/write_parquet_func.hpp"

namespace orvane {

void registerBuiltinFunctions(FunctionRegister& functions) {
    registerAggregateFunctions(functions);
    ReadCsvFunc::registerFunction(functions);
    WriteCsvFunc::registerFunction(functions);
    ReadParquetFunc::registerFunction(functions);
    WriteParquetFunc::registerFunction(functions);
    GenIdFunc::registerFunction(functions);
    StringLikeFunc::registerFunction(functions);
}

} // namespace orvane
