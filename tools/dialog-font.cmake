# dialog-font: rasterises DejaVu Sans into dialog/DialogFontData.inc, the
# built-in font of the settings dialog. The generated file is committed, so
# the game never needs this tool or FreeType.
find_package(Freetype QUIET)
if(FREETYPE_FOUND)
  add_executable(dialog-font EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/dialog-font/main.cpp
    ${CMAKE_SOURCE_DIR}/dialog/GuiFont.cpp)
  target_link_libraries(dialog-font PRIVATE Freetype::Freetype)
  set_target_properties(dialog-font PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
