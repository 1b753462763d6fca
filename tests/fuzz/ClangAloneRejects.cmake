# cmake -DGCC=<g++> -DCLANG=<the check's clang and flags, a list> -DSOURCE=<file>
#       -DOFFENCES=<n;...> -P ClangAloneRejects.cmake
#
# The fuzz build's check, held to what it is for: the source compiles with
# both compilers with QV_OFFENCE 0, so that it fails for no other reason;
# with each offence gcc, which builds the kit, still compiles it, and the
# check's own clang command refuses it. Prints each refusal; fails, saying
# which, when either does otherwise.

function(compile compiler offence result output)
    execute_process(COMMAND ${compiler} -fsyntax-only -DQV_OFFENCE=${offence} ${SOURCE}
                    RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${errors}" PARENT_SCOPE)
endfunction()

set(gcc_command ${GCC} -std=c++20)
foreach(offence 0 ${OFFENCES})
    compile("${gcc_command}" ${offence} code errors)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "gcc does not compile offence ${offence} of ${SOURCE}, so the check's refusal of it proves nothing:\n${errors}")
    endif()
endforeach()

compile("${CLANG}" 0 code errors)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the check's clang does not compile ${SOURCE} without an offence:\n${errors}")
endif()
foreach(offence IN LISTS OFFENCES)
    compile("${CLANG}" ${offence} code errors)
    if(code EQUAL 0)
        message(FATAL_ERROR "the check's clang compiles offence ${offence} of ${SOURCE}: the check would let it into the fuzz build")
    endif()
    string(REGEX MATCH "[^\n]*error:[^\n]*" first "${errors}")
    message(STATUS "offence ${offence}, which gcc compiles, refused: ${first}")
endforeach()
