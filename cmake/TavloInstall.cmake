# cmake --install: the programs in <prefix>/bin, what they load beside themselves in
# <prefix>/share/tavlo (found relative to the programs), and the desktop entry and file type that
# make a double-click on a ".tvc" file play it in TavloPlayer.
include(GNUInstallDirs)
install(TARGETS Tavlo TavloPlayer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The screen recorder's module, where Tavlo looks for it: <program folder>/../lib.
if(TARGET Scrivo)
    install(TARGETS Scrivo LIBRARY DESTINATION lib)
endif()
install(DIRECTORY ${TAVLO_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavlo)
install(FILES ${CMAKE_SOURCE_DIR}/data/TavloPlayer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/tavlo-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tavlo.xml)
# The desktop's caches learn the new type and program, unless the files go into a staging folder
# for a package (whose own triggers do it).
install(CODE [[
    if(NOT "$ENV{DESTDIR}")
        find_program(UPDATE_MIME update-mime-database)
        find_program(UPDATE_DESKTOP update-desktop-database)
        if(UPDATE_MIME)
            execute_process(COMMAND ${UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime"
                            OUTPUT_QUIET ERROR_QUIET)
        endif()
        if(UPDATE_DESKTOP)
            execute_process(COMMAND ${UPDATE_DESKTOP} "${CMAKE_INSTALL_PREFIX}/share/applications"
                            OUTPUT_QUIET ERROR_QUIET)
        endif()
    endif()
]])
