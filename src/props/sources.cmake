target_sources(cvcore PRIVATE)
