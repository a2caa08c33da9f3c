target_sources(cvcore PRIVATE
  src/input/cvi.cc
  src/input/initial_state.cc)
