# Developer tools: property_accuracy writes docs/properties.md (`make accuracy`).
add_executable(property_accuracy tools/property_accuracy.cc)
target_link_libraries(property_accuracy PRIVATE cvcore)

# The committed page must be what the tool writes now: a change to the fits or to the table
# without `make accuracy` fails this test. The page shows the float program's values.
if(CVSIM_TESTS AND CVSIM_REAL STREQUAL "float")
  add_test(NAME PropertyAccuracy.PageIsCurrent
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:property_accuracy>
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${CMAKE_BINARY_DIR}/properties.md
            -P ${CMAKE_SOURCE_DIR}/tools/check_accuracy_page.cmake)
  set_tests_properties(PropertyAccuracy.PageIsCurrent PROPERTIES LABELS exact)
endif()
