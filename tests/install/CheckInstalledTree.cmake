# Installs the build into PREFIX and checks the tree a site gets: exactly the expected files,
# the host's and the module's relative paths landing on the module and its data, nothing
# pointing back into the build folder, a valid menu entry and manual pages, and the
# installed host opening the demo database with the module installed beside it.
cmake_policy(VERSION 3.25)

set(failures "")
macro(fail message)
    string(APPEND failures "\n  ${message}")
endmacro()

foreach(tool READELF DESKTOP_FILE_VALIDATE)
    if(NOT EXISTS "${${tool}}")
        message(FATAL_ERROR "${tool} not found: run scripts/install-deps.sh")
    endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

# Every file, and no other.
file(STRINGS ${EXPECTED} expected)
file(GLOB_RECURSE installed RELATIVE ${PREFIX} LIST_DIRECTORIES false ${PREFIX}/*)
list(SORT expected)
list(SORT installed)
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(extra ${installed})
list(REMOVE_ITEM extra ${expected})
foreach(file IN LISTS missing)
    fail("missing: ${file}")
endforeach()
foreach(file IN LISTS extra)
    fail("not expected: ${file}")
endforeach()

# The paths compiled into the host and the module match the layout.
if(NOT EXISTS ${PREFIX}/${BINDIR}/${MODULE_FROM_HOST}/libkorva_os.so)
    fail("the host looks for its module in ${BINDIR}/${MODULE_FROM_HOST}, which has none")
endif()
if(NOT EXISTS ${PREFIX}/${MODULEDIR}/${DATA_FROM_MODULE}/traducaodevexpress.ini)
    fail("the module looks for its data in ${MODULEDIR}/${DATA_FROM_MODULE}, which has none")
endif()

# No run path into the build folder (nor any run path: the libraries are the system's).
foreach(binary ${BINDIR}/korva-host ${BINDIR}/korva-dbadmin ${MODULEDIR}/libkorva_os.so)
    if(NOT EXISTS ${PREFIX}/${binary})
        continue()
    endif()
    execute_process(COMMAND ${READELF} -d ${PREFIX}/${binary} OUTPUT_VARIABLE dynamic)
    if(dynamic MATCHES "\\((RPATH|RUNPATH)\\)[^\n]*")
        fail("${binary} has a run path: ${CMAKE_MATCH_0}")
    endif()
endforeach()

# The menu entry: valid, starting the installed host, with the installed icon.
set(desktop ${PREFIX}/${DATADIR}/applications/korva-os.desktop)
if(EXISTS ${desktop})
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop}
        RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
    if(NOT status EQUAL 0 OR NOT report STREQUAL "")
        fail("desktop-file-validate: ${report}")
    endif()
    file(READ ${desktop} entry)
    if(NOT entry MATCHES "\nName=KORVA Ordens de Serviço\n" OR NOT entry MATCHES "\nExec=korva-host\n"
            OR NOT entry MATCHES "\nIcon=korva-os\n")
        fail("the menu entry is not KORVA Ordens de Serviço starting korva-host: ${entry}")
    endif()
endif()

# The manual pages: compressed roff pages named after their program.
foreach(program korva-host korva-dbadmin)
    set(page ${PREFIX}/${DATADIR}/man/man1/${program}.1.gz)
    if(NOT EXISTS ${page})
        continue()
    endif()
    execute_process(COMMAND gzip -dc ${page} OUTPUT_VARIABLE roff RESULT_VARIABLE status)
    string(TOUPPER ${program} title)
    string(REPLACE "-" "\\\\-" name ${program}) # roff's minus sign, as a pattern
    if(NOT status EQUAL 0 OR NOT roff MATCHES "^\\.TH \"${title}\" \"1\""
            OR NOT roff MATCHES "\n\\.SH NOME\n${name} \\\\- ")
        fail("${page} is not the manual page of ${program}")
    endif()
endforeach()

# The installed host, alone: its help is the text its manual page comes from, and it opens
# the demo database with the module it was installed with.
set(host ${PREFIX}/${BINDIR}/korva-host)
if(EXISTS ${host})
    execute_process(COMMAND ${host} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    file(READ ${HOST_HELP} source)
    if(NOT status EQUAL 0 OR NOT help STREQUAL source)
        fail("korva-host --help differs from its help file")
    endif()

    set(home ${PREFIX}-home)
    file(REMOVE_RECURSE ${home})
    string(RANDOM LENGTH 20 password)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${home}/data
            XDG_CONFIG_HOME=${home}/config KORVA_PASSWORD=${password}
            ${host} --screenshot ${home}/list.png
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
        INPUT_FILE /dev/null)
    if(NOT status EQUAL 0 OR NOT EXISTS ${home}/list.png)
        fail("the installed korva-host did not draw the list (${status}): ${output}")
    endif()
    # A start without --demo or --db opened the demo and made it the configured database.
    file(STRINGS ${home}/config/korva/korva-host.conf settings)
    if(NOT "database=${home}/data/korva/demo.db" IN_LIST settings)
        fail("the first start did not record the demo database: ${settings}")
    endif()
    file(REMOVE_RECURSE ${home})
endif()

if(failures)
    message(FATAL_ERROR "The installed tree in ${PREFIX}:${failures}")
endif()
list(LENGTH installed count)
message(STATUS "${PREFIX}: the ${count} files expected")
