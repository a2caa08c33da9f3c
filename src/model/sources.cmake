target_sources(cvcore PRIVATE
  src/model/store.cc)
