target_sources(cvcore PRIVATE
  src/input/cvi.cc)
