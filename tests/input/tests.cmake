target_sources(cvsim_tests PRIVATE
  tests/input/cvi_run.cc
  tests/input/deck_reader_test.cc
  tests/input/deck_selection_test.cc
  tests/input/initial_state_test.cc
  tests/input/topology_test.cc)
