target_sources(cvcore PRIVATE
  src/props/saturation.cc
  src/props/single_phase.cc
  src/props/dprops.cc
  src/props/inverse.cc
  src/props/regime.cc)
