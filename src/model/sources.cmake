target_sources(cvcore PRIVATE
  src/model/store.cc
  src/model/run_end.cc)
