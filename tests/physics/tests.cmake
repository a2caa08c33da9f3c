# Physics checks: the model's behaviour to within tolerances, on every build of the model.
# The tree's own core gives cvsim_physics; a float tree also builds cvsim_physics_double on the
# double core, whose tests CTest lists with the prefix "double.".
set(cvsim_physics_sources
  tests/step/cv_test.cc)

function(cvsim_physics_tests target core prefix precision)
  add_executable(${target} ${cvsim_physics_sources})
  target_include_directories(${target} PRIVATE tests)
  target_link_libraries(${target} PRIVATE ${core} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}" DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS physics.${precision})
endfunction()

if(CVSIM_REAL STREQUAL "float")
  cvsim_physics_tests(cvsim_physics cvcore "" single)
else()
  cvsim_physics_tests(cvsim_physics cvcore "" double)
endif()
if(cvsim_double_too)
  cvsim_physics_tests(cvsim_physics_double cvcore_double "double." double)
endif()
