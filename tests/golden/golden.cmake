# End-to-end golden cases: each folder under tests/golden/ that holds an "answers" file is one
# case. golden.<case> runs the float program and compares byte for byte; in a tree that also
# builds the double program, layout.<case> runs that one and lets only the digits differ.
if(cvsim_double_too)
  add_executable(same_layout tests/golden/same_layout.cc)
endif()
file(GLOB cvsim_golden_cases LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden/*)
foreach(case_dir ${cvsim_golden_cases})
  if(IS_DIRECTORY ${case_dir} AND EXISTS ${case_dir}/answers)
    get_filename_component(case ${case_dir} NAME)
    add_test(NAME golden.${case}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cvsim> -DCASE=${case_dir}
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/golden/${case}
              -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden/run_case.cmake)
    set_tests_properties(golden.${case} PROPERTIES LABELS exact)
    if(cvsim_double_too)
      add_test(NAME layout.${case}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cvsim_double> -DCASE=${case_dir}
                -DCOMPARE=$<TARGET_FILE:same_layout>
                -DWORK=${CMAKE_CURRENT_BINARY_DIR}/layout/${case}
                -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden/run_case.cmake)
      set_tests_properties(layout.${case} PROPERTIES LABELS layout.double)
    endif()
  endif()
endforeach()
