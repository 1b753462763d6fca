# qv_add_library(<name> <sources>... [LINK <libs>...])
# One static library per source folder, with the repository root as its
# include root, the project's warnings and JUCE.
function(qv_add_library name)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    add_library(${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK} quorvia_juce PRIVATE quorvia_warnings)
endfunction()

# qv_add_subfolders(): adds every direct sub-folder of the current source
# folder that has a CMakeLists.txt, in name order, so that a new folder
# joins the build without touching its parent.
function(qv_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# qv_split_row(<row> <var>...): sets each variable, in order, to the next
# "|"-separated field of a table row such as "name|function|source".
function(qv_split_row row)
    string(REPLACE "|" ";" fields "${row}")
    set(index 0)
    foreach(var ${ARGN})
        list(GET fields ${index} value)
        set(${var} "${value}" PARENT_SCOPE)
        math(EXPR index "${index} + 1")
    endforeach()
endfunction()
