# The layer table (cmake/layers.txt) says which library may use which; the
# build links each library to exactly the project libraries its row names.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers.txt qv_layer_lines)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
set(QV_LAYER_ROWS "")
foreach(line IN LISTS qv_layer_lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
        continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields name place)
    set_property(GLOBAL PROPERTY QV_LAYER_USES_${name} "${fields}")
    set_property(GLOBAL PROPERTY QV_LAYER_PLACE_${name} "${place}")
    list(APPEND QV_LAYER_ROWS ${name})
endforeach()

# qv_layer_links(<name> <var>): the CMake link items of a row's uses: the
# project libraries it names, Boost's headers for "boost"; JUCE modules need
# no item of their own, as every target links the one JUCE library.
function(qv_layer_links name var)
    get_property(known GLOBAL PROPERTY QV_LAYER_PLACE_${name} SET)
    if(NOT known)
        message(FATAL_ERROR "${name} has no row in cmake/layers.txt")
    endif()
    get_property(uses GLOBAL PROPERTY QV_LAYER_USES_${name})
    set(items "")
    foreach(use IN LISTS uses)
        if(use STREQUAL "boost")
            find_package(Boost 1.81 REQUIRED)
            list(APPEND items Boost::headers)
        elseif(NOT use MATCHES "^juce_")
            list(APPEND items ${use})
        endif()
    endforeach()
    set(${var} ${items} PARENT_SCOPE)
endfunction()

# qv_check_layer_targets(): every row with sources names a target of the build.
function(qv_check_layer_targets)
    foreach(name IN LISTS QV_LAYER_ROWS)
        get_property(place GLOBAL PROPERTY QV_LAYER_PLACE_${name})
        if(NOT place STREQUAL "-" AND NOT TARGET ${name})
            message(FATAL_ERROR "cmake/layers.txt names ${name}, which the build does not make")
        endif()
    endforeach()
endfunction()

# qv_add_library(<name> <sources>... [LINK <libs>...])
# A library of the kit: one per source folder, with the repository root as
# its include root, the project's warnings, JUCE, and the libraries its row
# of the layer table names. LINK adds what lies outside the table (system
# libraries).
function(qv_add_library name)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    qv_layer_links(${name} uses)
    add_library(${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${uses} ${ARG_LINK} quorvia_juce PRIVATE quorvia_warnings)
endfunction()

# qv_add_program(<name> <sources>... [LINK <libs>...]): a program of the kit,
# linked like a library of the table.
function(qv_add_program name)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    qv_layer_links(${name} uses)
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${uses} ${ARG_LINK} quorvia_warnings)
endfunction()

# qv_add_test_library(<name> <sources>... [LINK <libs>...]): test support
# (stand-ins, fakes), outside the layer table.
function(qv_add_test_library name)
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
# "|"-separated field of a table row such as "name|function|source"; the
# variables past the row's last field are set empty.
function(qv_split_row row)
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields count)
    set(index 0)
    foreach(var ${ARGN})
        set(value "")
        if(index LESS count)
            list(GET fields ${index} value)
        endif()
        set(${var} "${value}" PARENT_SCOPE)
        math(EXPR index "${index} + 1")
    endforeach()
endfunction()

# qv_property_below(<dir> <property> <var>): a folder's list-valued directory
# property (its targets, its tests) joined with that of every folder below it.
function(qv_property_below dir property var)
    get_property(found DIRECTORY ${dir} PROPERTY ${property})
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        qv_property_below(${child} ${property} below)
        list(APPEND found ${below})
    endforeach()
    set(${var} ${found} PARENT_SCOPE)
endfunction()
