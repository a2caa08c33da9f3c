target_sources(cvsim_tests PRIVATE
  tests/step/links_test.cc
  tests/step/pressure_test.cc
  tests/step/balances_test.cc)
