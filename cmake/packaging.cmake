# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (`cmake --build BUILD --target package`, or `cpack` in BUILD) and the files
# that only a desktop or a package manager reads: the AppStream metainfo, the manuals, the
# copyright and the changelog. The package is made from the same install rules as
# `cmake --install`, so both lay out the same files.
include(GNUInstallDirs)

# The release the package and the metainfo announce: PROJECT_VERSION, released on this date.
set(VANTOREL_RELEASE_DATE 2026-12-13)
set(VANTOREL_PACKAGE_MAINTAINER "Harnwick <support@harnwick.com>")
set(VANTOREL_APP_ID com.harnwick.Vantorel)
set(VANTOREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vantorel)
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_dir}/man)

configure_file(${PROJECT_SOURCE_DIR}/src/resources/${VANTOREL_APP_ID}.metainfo.xml.in
  ${packaging_dir}/${VANTOREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_dir}/${VANTOREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# A Debian changelog dates its entries as RFC 2822 does ("Sun, 13 Dec 2026 00:00:00 +0000").
execute_process(COMMAND date -u -R -d ${VANTOREL_RELEASE_DATE}
  OUTPUT_VARIABLE VANTOREL_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/src/resources/debian/changelog.in ${packaging_dir}/changelog @ONLY)

# Manuals and the changelog are installed compressed, without a name or time stamp in the gzip
# header, so the same sources always give the same package.
find_program(VANTOREL_GZIP gzip REQUIRED)
set(compressed)
function(vantorel_compress source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "\"$1\" -n -9 -c \"$2\" > \"$3\"" sh ${VANTOREL_GZIP} ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(compressed ${compressed} ${output} PARENT_SCOPE)
endfunction()
foreach(page vantorel vantorel-swfdump vantorel-swfcombine)
  vantorel_compress(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${packaging_dir}/man/${page}.1.gz)
  install(FILES ${packaging_dir}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
vantorel_compress(${packaging_dir}/changelog ${packaging_dir}/changelog.gz)
add_custom_target(vantorel_package_documents ALL DEPENDS ${compressed})

install(FILES ${PROJECT_SOURCE_DIR}/src/resources/debian/copyright DESTINATION ${VANTOREL_DOC_DIR})
install(FILES ${packaging_dir}/changelog.gz DESTINATION ${VANTOREL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VENDOR Harnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VANTOREL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "join several SWF (Flash) files into one")
# CPack puts the summary first; this is the long description after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantorel joins SWF (Flash) movies into one file. You build an ordered list of
input files, choose whether they play one after another (Concatenate) or each
in a frame of its own (Stack), pick an output folder and start the join. The
inputs' characters are renumbered and names that two inputs share are renamed,
so each input keeps behaving as it did alone.
.
The package also holds the command-line tools vantorel-swfdump, which prints
what a SWF file holds, and vantorel-swfcombine, which joins SWF files from
scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTOREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.harnwick.com/vantorel/)
# The libraries the program and the tools load, as dpkg-shlibdeps finds their packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
