target_sources(cvcore PRIVATE
  src/textio/edit.cc
  src/textio/formats.cc
  src/textio/units.cc
  src/textio/records.cc
  src/textio/list_input.cc
  src/textio/courout.cc)
