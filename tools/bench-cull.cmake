# kavrel-bench-cull [CONTENT_DIR]: octree build and view culling over the
# largest generated track.
add_executable(kavrel-bench-cull ${CMAKE_CURRENT_LIST_DIR}/bench-cull/main.cpp)
target_link_libraries(kavrel-bench-cull PRIVATE kavrel_graphics kavrel_core)
set_target_properties(kavrel-bench-cull PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_definitions(kavrel-bench-cull PRIVATE KAVREL_CONTENT_DIR="${CMAKE_BINARY_DIR}/content")
