# cmake -DTAVLO_SOURCE_DIR=... -DWORK=... -P LibraryGraphTest.cmake
# Configures the graph project once per case: the tree must configure, every other case must
# fail with the rule it breaks.
set(cases
    "tree|"
    "links_above|links high, which is declared after it"
    "circle|links high, which is declared after it"
    "widgets_through_a_link|must not reach Qt6::Widgets")
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 case)
    list(LENGTH parts n)
    set(expected "")
    if(n GREATER 1)
        list(GET parts 1 expected)
    endif()
    set(dir "${WORK}/${case}")
    file(REMOVE_RECURSE "${dir}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${TAVLO_SOURCE_DIR}/tests/cmake/graph" -B "${dir}"
                -DTAVLO_SOURCE_DIR=${TAVLO_SOURCE_DIR} -DCASE=${case}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "")
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "case ${case}: a tree of libraries was refused:\n${err}")
        endif()
    else()
        if(rc EQUAL 0)
            message(FATAL_ERROR "case ${case}: configured, but must fail (${expected})")
        endif()
        string(REPLACE "\n" " " flat "${err}")
        string(REGEX REPLACE " +" " " flat "${flat}")
        string(FIND "${flat}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "case ${case}: failed, but not with \"${expected}\":\n${err}")
        endif()
    endif()
    message(STATUS "case ${case}: as expected")
endforeach()
