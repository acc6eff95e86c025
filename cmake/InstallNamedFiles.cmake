# Run by `cmake --install` (see Install.cmake): the files that name the
# installed program, written for the prefix it is installed to.
get_filename_component(_folder "${CMAKE_INSTALL_PREFIX}/${VELMOR_INSTALL_DIR}" ABSOLUTE)
set(_staged "${VELMOR_BINARY_DIR}/install/named")

# The English template of the file managers' folder menu, naming the program.
# Quoted for a desktop entry's Exec key: ", `, $ and \ take a backslash inside
# the quotes, then every backslash is doubled and a % is written %%.
set(_program "${_folder}/velmor")
foreach(_c "\\" "\"" "`" "$")
  string(REPLACE "${_c}" "\\${_c}" _program "${_program}")
endforeach()
string(REPLACE "\\" "\\\\" _program "${_program}")
string(REPLACE "%" "%%" _program "${_program}")
set(VELMOR_PROGRAM "\"${_program}\"")
configure_file(${VELMOR_SOURCE_DIR}/resources/servicemenu/velmor-searchENG.desktop.in
  ${_staged}/velmor-searchENG.desktop @ONLY)

# The installed edition's mark: the folder it was installed to.
file(WRITE ${_staged}/installed "${_folder}\n")

file(INSTALL DESTINATION "${_folder}" TYPE FILE FILES ${_staged}/velmor-searchENG.desktop ${_staged}/installed)
