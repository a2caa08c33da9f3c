target_sources(cvcore PRIVATE
  src/textio/records.cc
  src/textio/run_end.cc
  src/textio/courout.cc)
