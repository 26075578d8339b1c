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
