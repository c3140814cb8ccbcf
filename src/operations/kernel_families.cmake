# The kernel families and the parts each is compiled in. A family's parts are built from the
# shared part templates under operations/<kind>/instances, one source per family and part, so
# the heavy instantiations build in parallel. Adding a family: its traits header, its system
# names (arithmetic_operations.hpp or comparisons.hpp), and one entry below.

# Arithmetic: "<traits struct>:<header declaring it>".
set(ORVANE_ARITHMETIC_FAMILIES
    "AdditionFamily:operations/addition/addition_family.hpp"
    "SubtractionFamily:operations/subtraction/subtraction_family.hpp"
    "MultiplicationFamily:operations/multiplication/multiplication_family.hpp"
    "DivisionFamily:operations/division/division_family.hpp"
    "ModuloFamily:operations/modulo/modulo_family.hpp"
    "BitwiseAndFamily:operations/bitwise_and/bitwise_and_family.hpp")
set(ORVANE_ARITHMETIC_PARTS entries integer_results floating_results decimal_results)

# Comparisons: the operator structs of operations/comparison/comparison_operators.hpp.
set(ORVANE_COMPARISON_OPERATORS EqualsOp NotEqualsOp GreaterThanOp GreaterThanEqualsOp LessThanOp
                                LessThanEqualsOp)
set(ORVANE_COMPARISON_PARTS entries left_signed left_unsigned left_floating decimal_scaled decimal_floating)

set(instances_dir ${CMAKE_CURRENT_BINARY_DIR}/kernel_instances)
set(instance_sources)
foreach(entry ${ORVANE_ARITHMETIC_FAMILIES})
  string(REPLACE ":" ";" fields ${entry})
  list(GET fields 0 FAMILY)
  list(GET fields 1 FAMILY_HEADER)
  foreach(part ${ORVANE_ARITHMETIC_PARTS})
    set(source ${instances_dir}/${FAMILY}_${part}.cpp)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/operations/arithmetic/instances/${part}.cpp.in ${source} @ONLY)
    list(APPEND instance_sources ${source})
  endforeach()
endforeach()
foreach(OPERATOR ${ORVANE_COMPARISON_OPERATORS})
  foreach(part ${ORVANE_COMPARISON_PARTS})
    set(source ${instances_dir}/${OPERATOR}_${part}.cpp)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/operations/comparison/instances/${part}.cpp.in ${source} @ONLY)
    list(APPEND instance_sources ${source})
  endforeach()
endforeach()
target_sources(orvane_core PRIVATE ${instance_sources})
