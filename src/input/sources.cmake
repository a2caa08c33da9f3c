target_sources(cvcore PRIVATE
  src/input/cvi.cc
  src/input/deck_reader.cc
  src/input/deck_selection.cc
  src/input/initial_state.cc
  src/input/model_report.cc
  src/input/settings_dump.cc
  src/input/topology.cc)
