# kavrel-bench-archive ARCHIVE: archive load and descrambling throughput.
add_executable(kavrel-bench-archive ${CMAKE_CURRENT_LIST_DIR}/bench-archive/main.cpp)
target_link_libraries(kavrel-bench-archive PRIVATE kavrel_core)
set_target_properties(kavrel-bench-archive PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
