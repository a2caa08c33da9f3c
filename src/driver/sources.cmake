target_sources(cvcore PRIVATE src/driver/driver.cc src/driver/run_state.cc)
