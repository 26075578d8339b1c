# Installs the build into a fresh prefix and checks that the programs, their data and the desktop
# integration land where the programs and the desktop look for them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/Tavlo bin/TavloPlayer share/tavlo/Language/English_p.lng share/tavlo/Paper
          share/applications/TavloPlayer.desktop share/mime/packages/tavlo.xml)
    if(NOT EXISTS "${PREFIX}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(READ "${PREFIX}/share/applications/TavloPlayer.desktop" desktop)
if(NOT desktop MATCHES "\nExec=TavloPlayer %f\n" OR
   NOT desktop MATCHES "\nMimeType=application/x-tavlo-contents;\n")
    message(FATAL_ERROR "the desktop entry does not open contents files in TavloPlayer")
endif()
file(READ "${PREFIX}/share/mime/packages/tavlo.xml" mime)
if(NOT mime MATCHES "type=\"application/x-tavlo-contents\"" OR NOT mime MATCHES "\\*\\.tvc")
    message(FATAL_ERROR "the file type does not name *.tvc")
endif()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND ${VALIDATE} "${PREFIX}/share/applications/TavloPlayer.desktop"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate: ${out}")
    endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
