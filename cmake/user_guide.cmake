# quillon_user_guide(TARGET): the user guide, the README made into one HTML
# file (cmake/guide_html.py), built beside TARGET's program in the build tree
# (where the program looks first, so a build tree's Help > HomePage works),
# and for the packages to install.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB QUILLON_GUIDE_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
function(quillon_user_guide target)
    set(guide ${CMAKE_CURRENT_BINARY_DIR}/quillon-guide.html)
    add_custom_command(
        OUTPUT ${guide}
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/guide_html.py
                ${PROJECT_SOURCE_DIR}/README.md ${guide}
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/guide_html.py ${PROJECT_SOURCE_DIR}/README.md
                ${QUILLON_GUIDE_PICTURES}
        COMMENT "Making the user guide from the README"
        VERBATIM)
    add_custom_target(${target}_guide ALL DEPENDS ${guide})
    add_dependencies(${target} ${target}_guide)
    set(QUILLON_USER_GUIDE ${guide} PARENT_SCOPE)
    # For the guide's test, wherever it is declared.
    set_property(GLOBAL PROPERTY QUILLON_USER_GUIDE_FILE ${guide})
endfunction()
