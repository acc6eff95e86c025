# The installed program: its folder under lib/velmor holds what the build's bin/
# holds (the program, its modules, dep, lang, the manual, the sounds), and
# bin/velmor starts it. The installed copy keeps its data in the per-user data
# folder; the file "installed" beside it names the folder it was installed to,
# so a copy of that folder elsewhere is a copy again (app/ui/startup.cpp).
set(VELMOR_INSTALL_DIR lib/velmor)
# Bumped with the version: the release the AppStream metadata names.
set(VELMOR_RELEASE_DATE 2026-12-28)

install(TARGETS velmor RUNTIME DESTINATION ${VELMOR_INSTALL_DIR})
foreach(_component krFrame krScrollContainer krSplitter2 krZIP)
  install(TARGETS ${_component} LIBRARY DESTINATION ${VELMOR_INSTALL_DIR}/dep)
endforeach()
# The modules the program opens from its own folder at their first use.
foreach(_module velmor_exif velmor_internet velmor_web velmor_qtplayer)
  install(TARGETS ${_module} LIBRARY DESTINATION ${VELMOR_INSTALL_DIR})
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/lang/ DESTINATION ${VELMOR_INSTALL_DIR}/lang FILES_MATCHING PATTERN "*.txt")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/mediainfo DESTINATION ${VELMOR_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/VelmorManual DESTINATION ${VELMOR_INSTALL_DIR})
# The sounds are made by the build (app/CMakeLists.txt): the built folder holds
# the MP3 files with their credits, the source folder only the credits.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/sound DESTINATION ${VELMOR_INSTALL_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/1.mp3 DESTINATION ${VELMOR_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/result/files/compare_documents.py DESTINATION ${VELMOR_INSTALL_DIR})

# bin/velmor: a link to the program, which finds its folder through /proc/self/exe.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${VELMOR_INSTALL_DIR}/velmor ${CMAKE_BINARY_DIR}/install/velmor SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/velmor DESTINATION bin)

# The files that name the installed program are written when the prefix is
# known: at `cmake --install --prefix`, or under CPack's /usr.
install(CODE "set(VELMOR_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(VELMOR_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
set(VELMOR_INSTALL_DIR \"${VELMOR_INSTALL_DIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallNamedFiles.cmake)

# In the desktop: the application menu's entry, the icon theme's icons, the
# software centres' metadata.
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/velmor.desktop DESTINATION share/applications)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/org.velmor.Velmor.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/install/org.velmor.Velmor.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/org.velmor.Velmor.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/aaa.svg DESTINATION share/icons/hicolor/scalable/apps
  RENAME velmor.svg)
find_package(Qt6 REQUIRED COMPONENTS Svg)
add_executable(velmor_iconpng ${CMAKE_SOURCE_DIR}/cmake/iconpng.cpp)
target_link_libraries(velmor_iconpng PRIVATE Qt6::Gui Qt6::Svg)
# A build tool, not a part of the program: kept out of its folder.
set_target_properties(velmor_iconpng PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/install)
set(_icon_sizes 16 22 24 32 48 64 128 256)
set(_icon_pngs)
foreach(_size IN LISTS _icon_sizes)
  list(APPEND _icon_pngs ${CMAKE_BINARY_DIR}/install/icons/${_size}x${_size}/apps/velmor.png)
endforeach()
add_custom_command(OUTPUT ${_icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:velmor_iconpng> ${CMAKE_SOURCE_DIR}/resources/icons/aaa.svg ${CMAKE_BINARY_DIR}/install/icons ${_icon_sizes}
  DEPENDS velmor_iconpng ${CMAKE_SOURCE_DIR}/resources/icons/aaa.svg
  COMMENT "Drawing the program's icon at ${_icon_sizes} pixels")
add_custom_target(velmor_icon_pngs ALL DEPENDS ${_icon_pngs})
install(DIRECTORY ${CMAKE_BINARY_DIR}/install/icons/ DESTINATION share/icons/hicolor)

# The Debian package: `cpack -G DEB` in a Release build without tests.
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VENDOR "Velmor")
set(CPACK_PACKAGE_CONTACT "Velmor developers <velmor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "duplicate file finder")
set(CPACK_PACKAGE_DESCRIPTION
  "Velmor walks the chosen folders, groups files that are duplicates by name, size, dates, content, similar names, pictures or audio, and lets you review, mark, delete, move or link them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# What the program links comes from dpkg-shlibdeps; the dep folder's own libraries are ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin/dep)
# What it opens at run time (dlopen, Qt plug-ins, outside tools) no scan can see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "p7zip-full, libchromaprint-tools, libarchive13, libssl3, libfreeimage3, libheif1, \
libmediainfo0v5, libwmf-0.2-7, libemf2svg1, libxlsxwriter4, libvlc5, vlc-plugin-base, vlc-plugin-video-output, \
libqt6svg6, qt6-image-formats-plugins, gstreamer1.0-plugins-good, gstreamer1.0-libav, adwaita-icon-theme, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer, python3-uno")
set(CPACK_GENERATOR DEB)
include(CPack)
