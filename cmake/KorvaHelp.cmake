# korva_help(<target> <help file> SECTION <n>): one text file is both the program's --help and
# its manual page. The program includes "<target>Help.h" (the text as `helpText`); the page is
# made from the same text at build time and installed with the program.
#
# The text's layout, which the page follows: a "Uso:" line and its indented continuations
# (the synopsis), then a one-line summary (the page's name line) and free paragraphs; a line
# ending with ':' at the margin opens a section; lines indented by two spaces are items (a
# term, two or more spaces, its description, continued on lines indented further).
function(korva_help target help_file)
    cmake_parse_arguments(ARG "" "SECTION" "" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SECTION)
        message(FATAL_ERROR "korva_help(${target}): needs SECTION and nothing else")
    endif()
    get_filename_component(help_file ${help_file} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${help_file})

    file(READ ${help_file} KORVA_HELP_TEXT)
    set(header_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_help)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/HelpText.h.in ${header_dir}/${target}Help.h @ONLY)
    target_include_directories(${target} PRIVATE ${header_dir})

    set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.${ARG_SECTION}.gz)
    add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${help_file} -DOUTPUT=${page} -DNAME=${target}
            -DSECTION=${ARG_SECTION} -DVERSION=${PROJECT_VERSION}
            -P ${PROJECT_SOURCE_DIR}/cmake/HelpToMan.cmake
        DEPENDS ${help_file} ${PROJECT_SOURCE_DIR}/cmake/HelpToMan.cmake
        COMMENT "Manual page of ${target}"
        VERBATIM)
    add_custom_target(${target}_manpage ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${ARG_SECTION})
endfunction()
