# Run by CPack on the staged tree of the Debian package, before it packs it: the man page and
# the changelog compressed as Debian keeps them (gzip -9n, no timestamp), the changelog in
# Debian's format pointing at CHANGELOG.md, and the copyright file in Debian's machine-readable
# format with the licence's text.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})

function(compress file)
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

compress(${usr}/share/man/man1/vantrell-render.1)
compress(${doc}/CHANGELOG.md)

# Dated as the release in CHANGELOG.md, so that the same tree makes the same package; a
# development version is dated now.
file(STRINGS ${CPACK_VANTRELL_SOURCE_DIR}/CHANGELOG.md entry REGEX "^## " LIMIT_COUNT 1)
if(entry MATCHES "\\(([0-9]+-[0-9]+-[0-9]+)\\)")
  execute_process(COMMAND date -u -R -d ${CMAKE_MATCH_1} OUTPUT_VARIABLE date
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
else()
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
file(WRITE ${doc}/changelog "\
${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}: see CHANGELOG.md.gz beside this file.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")
compress(${doc}/changelog)

file(READ ${CPACK_VANTRELL_SOURCE_DIR}/LICENSE licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "^Copyright \\(c\\) " "" holders "${CPACK_VANTRELL_COPYRIGHT}")
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${doc}/copyright "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vantrell

Files: *
Copyright: ${holders}
License: Expat
 ${licence}
")
file(REMOVE ${doc}/LICENSE)
