# One library per source folder.
#
# tavlo_engine_library(<name> SOURCES ...): the folder's engine. It may link Qt6::Core and
# Qt6::Gui only, so a widget include fails to compile there.
# tavlo_ui_library(<name> SOURCES ...): the thin widget layer of a folder, linked with Qt6::Widgets.
function(tavlo_engine_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui ${ARG_DEPS})
    get_target_property(libs ${name} LINK_LIBRARIES)
    if("Qt6::Widgets" IN_LIST libs)
        message(FATAL_ERROR "${name} is an engine library and must not link Qt6::Widgets")
    endif()
endfunction()

function(tavlo_ui_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_DEPS})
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
