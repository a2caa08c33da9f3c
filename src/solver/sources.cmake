target_sources(cvcore PRIVATE
  src/solver/gauss.cc)
