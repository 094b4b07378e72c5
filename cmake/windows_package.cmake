# The Windows zip: the command-line tools and their manuals as plain text.
set(TARVIK_WINDOWS_TOOLS hex2bin bin2table ntcfit img2c)
install(TARGETS ${TARVIK_WINDOWS_TOOLS} RUNTIME DESTINATION .)

find_program(GROFF groff REQUIRED)
foreach(page ${TARVIK_WINDOWS_TOOLS})
    set(source ${CMAKE_SOURCE_DIR}/man/${page}.1)
    set(text ${CMAKE_BINARY_DIR}/man/${page}.txt)
    # No overstriking or colour, and CR LF line ends, so Notepad shows it as it is.
    add_custom_command(OUTPUT ${text}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND sh -c "'${GROFF}' -man -Tascii -P-cbou '${source}' | sed 's/$/\\r/' > '${text}'"
        DEPENDS ${source} VERBATIM)
    list(APPEND text_pages ${text})
endforeach()
add_custom_target(man_text ALL DEPENDS ${text_pages})
install(FILES ${text_pages} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarvik-tools-cli)
set(CPACK_PACKAGE_VENDOR "Tarvik Tools")
set(CPACK_PACKAGE_FILE_NAME tarvik-tools-cli-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
