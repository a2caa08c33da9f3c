# The fault-injection cases of faults.sh, one CTest test each; faults.sh names its cases. A
# case exits 77 where it cannot be arranged (no unprivileged user to run as, no /dev/full).
execute_process(COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/reliability/faults.sh --list
  OUTPUT_VARIABLE cvsim_fault_cases OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" cvsim_fault_cases "${cvsim_fault_cases}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/reliability/faults.sh)
foreach(fault ${cvsim_fault_cases})
  add_test(NAME fault.${fault}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/reliability/faults.sh $<TARGET_FILE:cvsim> ${fault})
  set_tests_properties(fault.${fault} PROPERTIES SKIP_RETURN_CODE 77 LABELS exact)
endforeach()
