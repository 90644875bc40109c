# What `cmake --install` puts under a prefix, and the packages CPack makes from the same rules:
# `cpack` in the native build gives vantrell_<version>_amd64.deb, in the win32 build
# Vantrell-<version>-win32.zip. The LV2 bundle's own rules are in lv2/.

if(WIN32)
  # The zip for the legacy host's users: the DLL, where it goes and what its settings do, the
  # licence. Windows text files, with the version filled in.
  set(windows_text ${CMAKE_BINARY_DIR}/package)
  configure_file(${PROJECT_SOURCE_DIR}/module/Vantrell.txt.in ${windows_text}/Vantrell.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windows_text}/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES $<TARGET_FILE:Vantrell> ${windows_text}/Vantrell.txt ${windows_text}/LICENSE.txt
          DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
  include(CPack)
  return()
endif()

# The renderer finds its module through its RUNPATH: beside it in the build, once installed in
# a directory of its own under lib/, which no other program searches.
if(TARGET vantrell-render)
  set_target_properties(vantrell-render PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/vantrell")
  install(TARGETS vantrell-render RUNTIME DESTINATION bin)
  install(TARGETS Vantrell LIBRARY DESTINATION lib/vantrell)
  set(VANTRELL_MAN_PAGE ${CMAKE_BINARY_DIR}/share/man/man1/vantrell-render.1)
  configure_file(tools/render/vantrell-render.1.in ${VANTRELL_MAN_PAGE} @ONLY)
  install(FILES ${VANTRELL_MAN_PAGE} DESTINATION share/man/man1)
  install(FILES tools/render/vantrell-render.bash-completion
          DESTINATION share/bash-completion/completions RENAME vantrell-render)
endif()
install(FILES README.md CHANGELOG.md LICENSE DESTINATION share/doc/vantrell)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrell)
set(CPACK_PACKAGE_CONTACT "${VANTRELL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sample-rate reduction effect: file renderer and LV2 plug-in")
set(CPACK_PACKAGE_DESCRIPTION [=[
Vantrell reduces the sample rate of audio through a Hamming-windowed lowpass
FIR and keeps every factor-th filtered sample, so that what lies above the new
Nyquist frequency does not fold back into the signal.
.
This package holds vantrell-render, which renders audio files through the
Vantrell module as a host drives it (any file libsndfile reads), and the LV2
plug-ins urn:vantrell:lv2:mono and urn:vantrell:lv2:stereo for hosts such as
Ardour, Carla, jalv and lv2apply.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Debian's own forms in the staged tree: compressed man page and changelogs, the copyright file.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_docs.cmake)
set(CPACK_VANTRELL_COPYRIGHT "${VANTRELL_COPYRIGHT}")
set(CPACK_VANTRELL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
