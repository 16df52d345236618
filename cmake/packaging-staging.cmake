# CPack's pre-build script for the Debian package (see packaging.cmake): runs
# on the staged tree after the install, before the package is made.
# - The install rules put plain manual pages and a plain changelog, as suits
#   `cmake --install`; Debian wants them compressed with gzip -9n (no name,
#   no time stamp, so that the package is reproducible).
# - CPACK_STRIP_FILES ran a plain strip on the programs; the compiler's
#   .comment and .note sections go too, as Debian's dh_strip does.
cmake_minimum_required(VERSION 3.25)

# The latest changelog entry must be this version: a package whose changelog
# tells of another release would mislead.
file(STRINGS "${CPACK_QUILLON_CHANGELOG}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^quillon \\(([^)]+)\\) ")
    message(FATAL_ERROR "${CPACK_QUILLON_CHANGELOG}: the first line is not "
                        "'quillon (VERSION) ...': ${first_line}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_DEBIAN_PACKAGE_VERSION)
    message(FATAL_ERROR "${CPACK_QUILLON_CHANGELOG} ends at version ${CMAKE_MATCH_1}, "
                        "the package is ${CPACK_DEBIAN_PACKAGE_VERSION}: add an entry")
endif()

set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB_RECURSE pages LIST_DIRECTORIES false "${usr}/${CPACK_QUILLON_MANDIR}/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
set(changelog "${usr}/${CPACK_QUILLON_DOCDIR}/changelog")
if(NOT EXISTS "${changelog}")
    message(FATAL_ERROR "not staged: ${changelog}")
endif()
if(NOT pages)
    message(FATAL_ERROR "no manual page staged in ${usr}/${CPACK_QUILLON_MANDIR}")
endif()
foreach(file IN LISTS pages ITEMS "${changelog}")
    execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB programs LIST_DIRECTORIES false "${usr}/bin/*")
foreach(program IN LISTS programs)
    file(READ "${program}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note
                                "${program}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
