target_sources(cvcore PRIVATE src/driver/driver.cc)
