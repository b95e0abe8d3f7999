# The archive writer (also used by the tests) and the packer kavrel-pack.
add_library(kavrel_packlib STATIC ${CMAKE_CURRENT_LIST_DIR}/pack/ArchiveWriter.cpp)
target_link_libraries(kavrel_packlib PUBLIC kavrel_core)

add_executable(kavrel-pack ${CMAKE_CURRENT_LIST_DIR}/pack/main.cpp)
target_link_libraries(kavrel-pack PRIVATE kavrel_packlib)
target_compile_definitions(kavrel-pack PRIVATE KAVREL_ARCHIVE_KEY="${KAVREL_ARCHIVE_KEY}")
set_target_properties(kavrel-pack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
