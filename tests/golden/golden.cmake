# End-to-end golden cases: each folder under tests/golden/ that holds an "answers" file is one case.
file(GLOB cvsim_golden_cases LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden/*)
foreach(case_dir ${cvsim_golden_cases})
  if(IS_DIRECTORY ${case_dir} AND EXISTS ${case_dir}/answers)
    get_filename_component(case ${case_dir} NAME)
    add_test(NAME golden.${case}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cvsim> -DCASE=${case_dir}
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/golden/${case}
              -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden/run_case.cmake)
  endif()
endforeach()
