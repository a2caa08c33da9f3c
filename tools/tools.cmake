# Developer tools: property_accuracy writes docs/properties.md (`make accuracy`).
add_executable(property_accuracy tools/property_accuracy.cc)
target_link_libraries(property_accuracy PRIVATE cvcore)
