target_sources(cvsim_tests PRIVATE
  tests/input/initial_state_test.cc)
