# Where an installed program puts its pieces (GNUInstallDirs under the prefix) and the
# Debian package made of them (make package: CPack's DEB generator, dependencies
# computed from the binaries by dpkg-shlibdeps). The readable sources of the desktop
# pieces are in data/linux/.
include(GNUInstallDirs)

# The executables find their shipped data as ../share/zvit1df beside their own folder,
# as in the build tree (ProgramFolder::shippedDataBeside).
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(WARNING "zvit1df finds its data as ../share/zvit1df beside its executables; "
                    "CMAKE_INSTALL_BINDIR=bin and CMAKE_INSTALL_DATADIR=share keep them together")
endif()

set(ZVIT_APP_ID ua.zvit1df.zvit1df)
set(ZVIT_HOMEPAGE "https://zvit1df.example.org" CACHE STRING "The project's home page (package, AppStream)")
set(ZVIT_SCREENSHOTS_URL "${ZVIT_HOMEPAGE}/screenshots" CACHE STRING
    "Where the pictures of docs/screenshots are published (AppStream)")
set(ZVIT_MAINTAINER "Zvit 1DF developers <zvit1df@example.org>" CACHE STRING "The package's maintainer")
set(ZVIT_DEVELOPER "Zvit 1DF developers")
set(ZVIT_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "The program's licence (SPDX)")
set(ZVIT_PROJECT_LICENSE_TEXT "No licence has been granted; all rights are reserved by the developers." CACHE STRING
    "The licence's text for the package's copyright file")
set(ZVIT_RELEASE_DATE "2026-12-14")
set(ZVIT_CHANGELOG_DATE "Mon, 14 Dec 2026 00:00:00 +0000")

set(LINUX_SRC ${PROJECT_SOURCE_DIR}/data/linux)
set(LINUX_OUT ${CMAKE_BINARY_DIR}/linux)

configure_file(${LINUX_SRC}/${ZVIT_APP_ID}.metainfo.xml.in ${LINUX_OUT}/${ZVIT_APP_ID}.metainfo.xml @ONLY)
configure_file(${LINUX_SRC}/copyright.in ${LINUX_OUT}/copyright @ONLY)
configure_file(${LINUX_SRC}/changelog.in ${LINUX_OUT}/changelog @ONLY)

# The manual pages and the changelog compressed as Debian wants them: no name or time in
# the gzip header, so that the package is the same from one build to the next.
set(compressed)
foreach(page zvit1df.1 zvit1df-cli.1)
    configure_file(${LINUX_SRC}/${page} ${LINUX_OUT}/${page} @ONLY)
endforeach()
foreach(file zvit1df.1 zvit1df-cli.1 changelog)
    add_custom_command(OUTPUT ${LINUX_OUT}/${file}.gz
        COMMAND gzip -9nc ${LINUX_OUT}/${file} > ${LINUX_OUT}/${file}.gz
        DEPENDS ${LINUX_OUT}/${file} VERBATIM)
    list(APPEND compressed ${LINUX_OUT}/${file}.gz)
endforeach()
add_custom_target(zvit_linux_files ALL DEPENDS ${compressed})

install(TARGETS zvit1df-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The command line's PDF printing, the one part of it that needs Qt (src/cli/pdf/PdfOutput.h).
if(TARGET zvit1df-pdf)
    install(TARGETS zvit1df-pdf RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zvit1df)
endif()
if(TARGET zvit1df)
    install(TARGETS zvit1df RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${ZVIT_SHARE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zvit1df)
install(FILES ${LINUX_SRC}/${ZVIT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LINUX_OUT}/${ZVIT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LINUX_SRC}/zvit1df.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${LINUX_SRC}/icons/${size}x${size}/zvit1df.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${LINUX_OUT}/zvit1df.1.gz ${LINUX_OUT}/zvit1df-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LINUX_SRC}/zvit1df-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME zvit1df-cli)
install(FILES ${LINUX_OUT}/copyright ${LINUX_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zvit1df)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZVIT_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "${ZVIT_DEVELOPER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quarterly tax return on form 1DF for Ukrainian employers")
# The long description only: CPack puts the summary above it as the synopsis, indents
# every line and turns an empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Звіт 1ДФ prepares the quarterly tax return on form 1DF: the organisation card,
the persons registry, quarterly documents edited row by row, the printed form
and the dBase file that the tax inspection accepts.

The package holds the window (zvit1df) and the command line (zvit1df-cli).
Each organisation's data lives in a folder of its own in the user's home.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZVIT_HOMEPAGE}")
# Qt's own buttons and dialogs in Ukrainian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
