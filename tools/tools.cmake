# Developer tools: property_accuracy writes docs/properties.md (`make accuracy`).
add_executable(property_accuracy tools/property_accuracy.cc)
target_link_libraries(property_accuracy PRIVATE cvcore)

# The committed page must be what the tool writes now: a change to the fits or to the table
# without `make accuracy` fails this test.
if(CVSIM_TESTS)
  add_test(NAME PropertyAccuracy.PageIsCurrent
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:property_accuracy>
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${CMAKE_BINARY_DIR}/properties.md
            -P ${CMAKE_SOURCE_DIR}/tools/check_accuracy_page.cmake)
endif()

# make_cases writes the generated cases of the byte-for-byte comparison of two builds
# (`make regress`, tools/regress/regress.sh). It needs nothing but the standard library.
add_executable(make_cases
  tools/regress/make_cases.cc
  tools/regress/faults.cc
  tools/regress/case_text.cc
  tools/regress/network.cc)
target_include_directories(make_cases PRIVATE tools)
