# cmake -DCOMPILER=<c++> -DFLAGS=<response file> -DSOURCE=<file> -DEXPECTED=<regex>
#       -DOFFENCES=<n;...> [-DEXTRA=<flags;...>] -P ExpectCompileFailure.cmake
#
# A contract the compiler keeps: the source compiles with QV_OFFENCE 0, so
# that it fails for no other reason, and with each offence it does not
# compile, with an error matching EXPECTED. Prints each refusal's error;
# fails, saying which, when the clean source does not compile or an offence
# does.

function(compile offence result output)
    execute_process(COMMAND ${COMPILER} @${FLAGS} ${EXTRA} -fsyntax-only -DQV_OFFENCE=${offence} ${SOURCE}
                    RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${errors}" PARENT_SCOPE)
endfunction()

compile(0 code errors)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "${SOURCE} does not compile without an offence, so its refusals prove nothing:\n${errors}")
endif()

foreach(offence IN LISTS OFFENCES)
    compile(${offence} code errors)
    if(code EQUAL 0)
        message(FATAL_ERROR "offence ${offence} of ${SOURCE} compiles: the contract is not kept by the compiler")
    endif()
    if(NOT errors MATCHES "${EXPECTED}")
        message(FATAL_ERROR "offence ${offence} of ${SOURCE} fails, but not with \"${EXPECTED}\":\n${errors}")
    endif()
    string(REGEX MATCH "[^\n]*error:[^\n]*" first "${errors}")
    message(STATUS "offence ${offence} refused: ${first}")
endforeach()
