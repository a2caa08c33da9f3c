target_sources(cvsim_tests PRIVATE
  tests/textio/courout_test.cc)
