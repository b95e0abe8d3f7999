# kavrel-bench-physics: the physics simulation headless on the shared test scene.
add_executable(kavrel-bench-physics
  ${CMAKE_CURRENT_SOURCE_DIR}/bench-physics/main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/PhysicsScene.cpp)
target_link_libraries(kavrel-bench-physics PRIVATE kavrel_physics kavrel_sound kavrel_graphics kavrel_core)
set_target_properties(kavrel-bench-physics PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The generated models are read from the build's content folder when present.
target_compile_definitions(kavrel-bench-physics PRIVATE KAVREL_CONTENT_DIR="${CMAKE_BINARY_DIR}/content")
