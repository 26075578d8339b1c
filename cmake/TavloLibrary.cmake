# One library per source folder, and the rules that keep the library graph a tree.
#
# tavlo_engine_library(<name> SOURCES ... DEPS ...): a folder's engine. It may reach Qt6::Core and
# Qt6::Gui only, also through the libraries it links, so a widget include fails to compile there.
# tavlo_ui_library(<name> SOURCES ... DEPS ...): the thin widget layer of a folder.
#
# Libraries are declared from the bottom up (common first): a library may link only libraries
# declared before it. tavlo_check_library_graph(), run once every folder is read, fails the
# configure step when a library links one declared after it (above it, or in a circle) or when
# an engine reaches Qt6::Widgets.
set_property(GLOBAL PROPERTY TAVLO_LIBRARIES "")

function(tavlo_engine_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui ${ARG_DEPS})
    set_property(TARGET ${name} PROPERTY TAVLO_ENGINE TRUE)
    set_property(GLOBAL APPEND PROPERTY TAVLO_LIBRARIES ${name})
endfunction()

function(tavlo_ui_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_DEPS})
    set_property(TARGET ${name} PROPERTY TAVLO_ENGINE FALSE)
    set_property(GLOBAL APPEND PROPERTY TAVLO_LIBRARIES ${name})
endfunction()

# The libraries and other link items `target` names directly, generator expressions removed.
function(_tavlo_direct_links target out)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
        set(links "")
    endif()
    set(result "")
    foreach(item IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        list(APPEND result "${item}")
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Everything `target` links, following the project's own libraries.
function(_tavlo_reached target out)
    set(seen "")
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo current)
        _tavlo_direct_links(${current} links)
        foreach(item IN LISTS links)
            if(NOT item IN_LIST seen)
                list(APPEND seen "${item}")
                get_property(libs GLOBAL PROPERTY TAVLO_LIBRARIES)
                if(item IN_LIST libs)
                    list(APPEND todo "${item}")
                endif()
            endif()
        endforeach()
    endwhile()
    set(${out} "${seen}" PARENT_SCOPE)
endfunction()

function(tavlo_check_library_graph)
    get_property(libs GLOBAL PROPERTY TAVLO_LIBRARIES)
    set(below "")
    foreach(lib IN LISTS libs)
        _tavlo_direct_links(${lib} links)
        foreach(item IN LISTS links)
            if(item IN_LIST libs AND NOT item IN_LIST below)
                message(FATAL_ERROR "${lib} links ${item}, which is declared after it: a library "
                                    "links only the libraries below it (common first)")
            endif()
        endforeach()
        get_target_property(engine ${lib} TAVLO_ENGINE)
        if(engine)
            _tavlo_reached(${lib} reached)
            if("Qt6::Widgets" IN_LIST reached)
                message(FATAL_ERROR "${lib} is an engine library and must not reach Qt6::Widgets, "
                                    "also not through the libraries it links")
            endif()
        endif()
        list(APPEND below ${lib})
    endforeach()
endfunction()

# tavlo_data(<source folder> <name in the data folder>): copies a folder of files the programs
# load beside themselves into ${TAVLO_DATA_DIR}, kept up to date on every build.
function(tavlo_data src name)
    string(MAKE_C_IDENTIFIER "data_${name}" target)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${src}/*")
    add_custom_target(${target} ALL
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${src}" "${TAVLO_DATA_DIR}/${name}"
        DEPENDS ${files}
        COMMENT "Copying ${name} into the data folder")
endfunction()

# tavlo_data_file(<file>): copies one file into ${TAVLO_DATA_DIR} itself ("Pen.Cur" lives beside
# the program, not in a folder of its own).
function(tavlo_data_file file)
    get_filename_component(name "${file}" NAME)
    string(MAKE_C_IDENTIFIER "data_file_${name}" target)
    add_custom_target(${target} ALL
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${TAVLO_DATA_DIR}/${name}"
        DEPENDS "${file}"
        COMMENT "Copying ${name} into the data folder")
endfunction()
