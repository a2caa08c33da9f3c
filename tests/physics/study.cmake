# numerics_study: the study of the model's numerical limits behind docs/numerics.md, built on
# the tree's own core (`make study` runs the float and the double build and merges them). A
# float test tree also builds it on the double core and checks the page's quick tables.
set(cvsim_study_sources
  tests/physics/networks.cc
  tests/physics/study_main.cc
  tests/physics/study_table.cc
  tests/physics/study_rest.cc
  tests/physics/study_waves.cc
  tests/physics/study_limits.cc)
add_executable(numerics_study ${cvsim_study_sources})
target_include_directories(numerics_study PRIVATE tests)
target_link_libraries(numerics_study PRIVATE cvcore)

# The tables of docs/numerics.md that take a second to measure must be what both builds
# measure now: a change to the step or the fits without `make study` fails this test.
if(cvsim_double_too)
  add_executable(numerics_study_double ${cvsim_study_sources})
  target_include_directories(numerics_study_double PRIVATE tests)
  target_link_libraries(numerics_study_double PRIVATE cvcore_double)
  add_test(NAME NumericsStudy.QuickTablesAreCurrent
    COMMAND ${CMAKE_COMMAND} -DSINGLE=$<TARGET_FILE:numerics_study>
            -DDOUBLE=$<TARGET_FILE:numerics_study_double> -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -DWORK=${CMAKE_BINARY_DIR}/numerics-page
            -P ${CMAKE_SOURCE_DIR}/tests/physics/check_study_page.cmake)
  set_tests_properties(NumericsStudy.QuickTablesAreCurrent PROPERTIES LABELS exact)
endif()
