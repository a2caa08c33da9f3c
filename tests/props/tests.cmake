target_sources(cvsim_tests PRIVATE)
