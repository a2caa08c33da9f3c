# A run's trend and its pictures end to end, and the worked example of docs/studies.md, each a
# script that runs the built program as a user does (bash, gnuplot and GNU parallel on PATH).
add_test(NAME cli.trend_and_plot
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/trend_plot.sh $<TARGET_FILE:cvsim>
          ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/cli/trend_and_plot)
add_test(NAME cli.studies_example
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/studies.sh $<TARGET_FILE:cvsim>
          ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/cli/studies_example)
