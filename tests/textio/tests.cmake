target_sources(cvsim_tests PRIVATE
  tests/textio/edit_test.cc
  tests/textio/records_test.cc
  tests/textio/list_input_test.cc
  tests/textio/units_test.cc
  tests/textio/courout_test.cc)
