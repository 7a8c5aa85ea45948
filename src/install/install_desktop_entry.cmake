# Run by cmake --install: writes the desktop entry with the installed program's path, installs
# it, and refreshes the MIME and desktop databases of a real (not staged) install.

set(exec_path "${CMAKE_INSTALL_PREFIX}/bin/girandel")
# Inside Exec's quotes these would need two levels of escaping; no sane prefix holds them.
if(exec_path MATCHES "[\"`$\\\n]")
  message(FATAL_ERROR "The install prefix ${CMAKE_INSTALL_PREFIX} holds a character a desktop entry cannot carry (\" ` $ \\ or a line break)")
endif()
string(REPLACE "%" "%%" exec_path "${exec_path}")
set(GIRANDEL_EXEC "\"${exec_path}\"")
configure_file("${GIRANDEL_DESKTOP_TEMPLATE}" "${GIRANDEL_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${GIRANDEL_DESKTOP_OUT}")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${CMAKE_INSTALL_PREFIX}/share/mime")
  endif()
  find_program(update_desktop update-desktop-database)
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${CMAKE_INSTALL_PREFIX}/share/applications")
  endif()
endif()
