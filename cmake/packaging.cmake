# The Debian package, quillon_<version>_<arch>.deb, made by CPack's DEB
# generator. scripts/ci/package.sh builds it from a release tree with Debian's
# build flags and checks it (lintian, install, run, purge). Included at the
# end of the top-level CMakeLists.txt, once every install() rule is known.
if(WIN32 OR APPLE)
    return()
endif()

# Debian's version: 1.0.0 for the project's 1.0.0.0; the fourth number only
# shows when it is not 0. packaging/changelog's latest entry must name it
# (the staging script checks).
set(QUILLON_DEB_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
if(PROJECT_VERSION_TWEAK)
    string(APPEND QUILLON_DEB_VERSION ".${PROJECT_VERSION_TWEAK}")
endif()

# Debian wants the copyright file and the changelog in /usr/share/doc/<package>
# (GNUInstallDirs' DOCDIR would be .../doc/Quillon, after the project's name).
set(QUILLON_PACKAGE_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/quillon")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_SOURCE_DIR}/packaging/changelog
        DESTINATION ${QUILLON_PACKAGE_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION "${QUILLON_DEB_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quillon authors")
set(CPACK_PACKAGE_CONTACT "Quillon Maintainers <maintainers@quillon.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter of videos between AVI and WMV")
# CPack indents these lines for the control file and turns the empty one
# into " .".
set(CPACK_PACKAGE_DESCRIPTION
"Quillon converts lists of videos from AVI to WMV or from WMV to AVI with
FFmpeg, one encoder process per video and several at once if asked. Videos
come from the open dialog, whole folders or drag and drop, and a display
aspect ratio (4:3, 16:10, 16:9) can be chosen.

The package holds the Qt window (quillon) and a command-line program
(quillon-cli) for scripts, GNU parallel and batch schedulers. Outputs never
replace an existing file, and a failed or stopped conversion leaves
nothing behind.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME quillon)
set(CPACK_DEBIAN_PACKAGE_VERSION "${QUILLON_DEB_VERSION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No Homepage field: the project has no public web address yet, and the
# user guide ships inside the package (share/quillon/quillon-guide.html).

# The libraries come from dpkg-shlibdeps. Two needs no link shows: the
# encoder, a program the binaries start, and Qt's SVG plugins (libqt6svg6),
# which draw the window's icons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Run by cpack on the staged tree before the package is made: checks the
# changelog's version, gzips the manual pages and the changelog (gzip -9n),
# drops the compiler's notes from the stripped programs.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/packaging-staging.cmake")
set(CPACK_QUILLON_CHANGELOG "${PROJECT_SOURCE_DIR}/packaging/changelog")
set(CPACK_QUILLON_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_QUILLON_DOCDIR "${QUILLON_PACKAGE_DOCDIR}")

include(CPack)
