# The tests that run on every build of the model, float and double: the physics checks (the
# model's behaviour to within tolerances) and the records of a real of either precision.
# Each group is one test program on the tree's own core; a float tree that also builds the
# double core builds a second one on it, whose tests CTest lists with the prefix "double.".
# Labels: physics.single, physics.double, records.single, records.double.
function(cvsim_tests_on_both_builds target group)
  foreach(core cvcore cvcore_double)
    if(core STREQUAL "cvcore_double" AND NOT cvsim_double_too)
      continue()
    endif()
    set(exe ${target})
    set(prefix "")
    set(precision single)
    if(core STREQUAL "cvcore_double")
      set(exe ${target}_double)
      set(prefix "double.")
    endif()
    if(core STREQUAL "cvcore_double" OR CVSIM_REAL STREQUAL "double")
      set(precision double)
    endif()
    add_executable(${exe} ${ARGN})
    target_include_directories(${exe} PRIVATE tests)
    target_link_libraries(${exe} PRIVATE ${core} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${exe} TEST_PREFIX "${prefix}" DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${group}.${precision})
  endforeach()
endfunction()

cvsim_tests_on_both_builds(cvsim_physics physics
  tests/physics/networks.cc
  tests/physics/null_transient_test.cc
  tests/physics/steady_flow_test.cc
  tests/step/cv_test.cc)
cvsim_tests_on_both_builds(cvsim_real_records records
  tests/textio/real_records_test.cc)
