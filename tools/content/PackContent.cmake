# Packs every file of the content folder (not its sub-folders) into the archive.
file(GLOB _files LIST_DIRECTORIES false "${CONTENT}/*")
list(FILTER _files EXCLUDE REGEX "/\\.[^/]*$")  # the generator's marker file
list(SORT _files)
list(LENGTH _files _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no content files in ${CONTENT}")
endif()
execute_process(COMMAND "${PACKER}" "${ARCHIVE}" ${_files} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  file(REMOVE "${ARCHIVE}")
  message(FATAL_ERROR "kavrel-pack failed (${_rc})")
endif()
