# kavrel-bench-race: a whole race on the generated game.dat through the real
# set-up, advanced without drawing, window or sound device.
add_executable(kavrel-bench-race
  ${CMAKE_CURRENT_LIST_DIR}/bench-race/main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/ScriptedDriver.cpp)
target_link_libraries(kavrel-bench-race PRIVATE kavrel_race OpenGL::GL ${SDL_LIBRARY})
set_target_properties(kavrel-bench-race PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_definitions(kavrel-bench-race PRIVATE KAVREL_BUILD_DIR="${CMAKE_BINARY_DIR}"
  KAVREL_CONTENT_DIR="${CMAKE_BINARY_DIR}/content")
# It reads build/game.dat and the centre lines in build/content/fixtures,
# which the default build target generates.
