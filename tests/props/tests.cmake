target_sources(cvsim_tests PRIVATE
  tests/props/saturation_test.cc
  tests/props/single_phase_test.cc
  tests/props/dprops_test.cc
  tests/props/inverse_test.cc
  tests/props/regime_test.cc)
