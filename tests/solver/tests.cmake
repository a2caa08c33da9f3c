target_sources(cvsim_tests PRIVATE
  tests/solver/gauss_test.cc)
