target_sources(cvsim_tests PRIVATE tests/model/store_test.cc)
