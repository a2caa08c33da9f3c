target_sources(cvsim_tests PRIVATE
  tests/driver/driver_test.cc)
