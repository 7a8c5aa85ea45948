# The installed layout (cmake --install BUILD [--prefix DIR], default /usr/local):
#   bin/girandel
#   lib/girandel/girandel-ffmpeg.so the video encoders, which the program loads at its first video use
#   share/girandel/docs/           the user guides, where the program looks for them
#   share/icons/hicolor/*/apps/    the icon
#   share/applications/            the desktop entry, which opens .girx files
#   share/mime/packages/           the project file's type
# bin, lib and share are fixed: the program finds its resource folder as <bin>/../share/girandel
# and its video module in <bin>/../lib/girandel.

set(girandel_install_dir "${CMAKE_CURRENT_LIST_DIR}")
set(girandel_icon_dir "${CMAKE_CURRENT_LIST_DIR}/../../ui/public/icons")

install(TARGETS girandel RUNTIME DESTINATION bin)
install(TARGETS girandel_ffmpeg LIBRARY DESTINATION lib/girandel)

set(girandel_guides "Girandel User's Guide.pdf" "Girandel Guia do usuário.pdf")
foreach(guide IN LISTS girandel_guides)
  install(CODE "
    if(NOT EXISTS \"${GIRANDEL_GUIDES_DIR}/${guide}\")
      message(FATAL_ERROR \"The user guide ${GIRANDEL_GUIDES_DIR}/${guide} is not built: run scripts/build-docs first\")
    endif()")
endforeach()
foreach(guide IN LISTS girandel_guides)
  install(FILES "${GIRANDEL_GUIDES_DIR}/${guide}" DESTINATION share/girandel/docs)
endforeach()

# One PNG per size that ui/scripts/drawProductIcon.ts draws.
file(GLOB girandel_icons "${girandel_icon_dir}/girandel-*.png")
foreach(icon IN LISTS girandel_icons)
  string(REGEX MATCH "girandel-([0-9]+)\\.png$" matched "${icon}")
  install(FILES "${icon}" DESTINATION share/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps
          RENAME girandel.png)
endforeach()
install(FILES "${girandel_icon_dir}/../../icons/girandel.svg" DESTINATION share/icons/hicolor/scalable/apps)

install(FILES "${girandel_install_dir}/girandel-mime.xml" DESTINATION share/mime/packages
        RENAME girandel.xml)

# The entry names the program by its full path, which is known only at install time (--prefix).
install(CODE "
  set(GIRANDEL_DESKTOP_TEMPLATE \"${girandel_install_dir}/girandel.desktop.in\")
  set(GIRANDEL_DESKTOP_OUT \"${CMAKE_BINARY_DIR}/girandel.desktop\")")
install(SCRIPT "${girandel_install_dir}/install_desktop_entry.cmake")
