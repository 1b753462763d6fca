# qv_add_library(<name> <sources>... [LINK <libs>...])
# One static library per source folder, with the repository root as its
# include root, the project's warnings and JUCE.
function(qv_add_library name)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    add_library(${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK} quorvia_juce PRIVATE quorvia_warnings)
endfunction()
