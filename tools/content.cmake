# The content generator and the game archive it feeds: build/kavrel-content
# writes build/content/, then build/kavrel-pack packs it into build/game.dat.
find_package(Freetype REQUIRED)

file(GLOB _content_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/*.cpp)
add_executable(kavrel-content ${_content_src})
target_link_libraries(kavrel-content PRIVATE Freetype::Freetype PNG::PNG JPEG::JPEG)
set_target_properties(kavrel-content PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The packer may be defined by a tools file that comes later, so the archive
# rule is added once the whole project has been read.
function(kavrel_content_archive)
  set(_content_dir ${CMAKE_BINARY_DIR}/content)
  set(_stamp ${CMAKE_BINARY_DIR}/content.stamp)
  if(TARGET kavrel-pack)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/game.dat ${_stamp}
      COMMAND $<TARGET_FILE:kavrel-content> ${_content_dir}
      COMMAND ${CMAKE_COMMAND} -DPACKER=$<TARGET_FILE:kavrel-pack> -DCONTENT=${_content_dir}
              -DARCHIVE=${CMAKE_BINARY_DIR}/game.dat -P ${CMAKE_SOURCE_DIR}/tools/content/PackContent.cmake
      COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
      DEPENDS kavrel-content kavrel-pack ${CMAKE_SOURCE_DIR}/tools/content/PackContent.cmake
      COMMENT "Generating the game content and packing game.dat"
      VERBATIM)
    add_custom_target(game-data ALL DEPENDS ${CMAKE_BINARY_DIR}/game.dat)
  else()
    message(STATUS "kavrel-pack not defined yet: content is generated but not packed")
    add_custom_command(
      OUTPUT ${_stamp}
      COMMAND $<TARGET_FILE:kavrel-content> ${_content_dir}
      COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
      DEPENDS kavrel-content
      COMMENT "Generating the game content"
      VERBATIM)
    add_custom_target(game-data ALL DEPENDS ${_stamp})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kavrel_content_archive)

# A viewer that draws generated tracks and cars into PNG files (not built by default).
find_package(SDL REQUIRED)
add_executable(kavrel-content-view EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_SOURCE_DIR}/content/viewer/ContentViewer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/content/ImageWriter.cpp)
target_link_libraries(kavrel-content-view PRIVATE kavrel_graphics kavrel_app kavrel_core ${SDL_LIBRARY} OpenGL::GL PNG::PNG JPEG::JPEG)
set_target_properties(kavrel-content-view PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
