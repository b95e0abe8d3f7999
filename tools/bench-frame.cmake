# kavrel-bench-frame: the game's window, start-up and menu, then a race handed
# over by the front end with scripted drivers, drawn through the race frame as
# fast as the renderer goes (vsync off).
add_executable(kavrel-bench-frame
  ${CMAKE_CURRENT_LIST_DIR}/bench-frame/main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/ScriptedDriver.cpp)
target_link_libraries(kavrel-bench-frame PRIVATE kavrel_app kavrel_frontend kavrel_race
  kavrel_sound kavrel_physics kavrel_graphics kavrel_core ${SDL_LIBRARY} OpenGL::GL
  ${OPENAL_LIBRARY})
set_target_properties(kavrel-bench-frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# It reads build/game.dat and the centre lines in build/content/fixtures,
# which the default build target generates.
target_compile_definitions(kavrel-bench-frame PRIVATE KAVREL_BUILD_DIR="${CMAKE_BINARY_DIR}"
  KAVREL_CONTENT_DIR="${CMAKE_BINARY_DIR}/content")
