# Part of `cmake --install`: the launcher entry, with the Exec line this prefix needs, and the licence
# outside /usr. Set by the caller: menu_data, menu_binary_dir, menu_bindir, menu_datadir, menu_docdir.

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(exec "menu")  # on PATH, as Debian's launcher entries name their programs
else()
  set(exec "${CMAKE_INSTALL_PREFIX}/${menu_bindir}/menu")
  # The desktop entry's rules: an argument holding a reserved character is quoted, with a backslash
  # before each " ` $ and \ inside the quotes; then every backslash of the value is doubled, and a
  # per cent sign is written twice.
  if(exec MATCHES "[] \t\"'\\\\<>~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
    string(REPLACE "\\" "\\\\" exec "${exec}")
  endif()
  string(REPLACE "%" "%%" exec "${exec}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${menu_docdir}" TYPE FILE FILES "${menu_data}/../LICENSE")
endif()

file(READ "${menu_data}/glut-menu-bar.desktop" entry)
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exec}" entry "${entry}")
file(WRITE "${menu_binary_dir}/entry/glut-menu-bar.desktop" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${menu_datadir}/applications" TYPE FILE
     FILES "${menu_binary_dir}/entry/glut-menu-bar.desktop")
