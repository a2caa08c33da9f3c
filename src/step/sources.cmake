target_sources(cvcore PRIVATE
  src/step/cv.cc)
