target_sources(cvcore PRIVATE
  src/step/cv.cc
  src/step/pressure.cc
  src/step/links.cc
  src/step/balances.cc)
