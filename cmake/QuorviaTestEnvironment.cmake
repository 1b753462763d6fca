# The environment every test runs in, whatever made it (qv_add_test, a plain
# add_test, a folder added later): the project's own fonts
# (scripts/make-test-fonts.sh writes them into build/test-fonts/ at each
# configure), so that a picture a test compares does not depend on the fonts
# the machine has.
#
# CTest reads each folder's tests as it meets the folder, and a folder's own
# scripts run before its plain tests are added. So the environment is set by
# one script that CTest reads after every other test folder: the script of
# the folder cmake/test-environment/, added after all the others
# (qv_set_test_environment). At that point CTest knows every test, and
# set_tests_properties reaches the tests of any folder. A test that means to
# draw under other fonts sets them in its own command.

set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/scripts/make-test-fonts.sh)
execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-test-fonts.sh ${CMAKE_BINARY_DIR}/test-fonts
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE lines
    ERROR_VARIABLE errors)
if(failed)
    message(FATAL_ERROR "The tests' fonts could not be made (scripts/make-test-fonts.sh):\n${errors}")
endif()
# "NAME=VALUE" lines, set on every test as "NAME=set:VALUE".
string(REGEX REPLACE "\n$" "" lines "${lines}")
string(REPLACE "\n" ";" lines "${lines}")
set(QV_TEST_ENVIRONMENT "")
foreach(line IN LISTS lines)
    string(REGEX MATCH "^([A-Z_]+)=(.+)$" matched "${line}")
    if(NOT matched)
        message(FATAL_ERROR "scripts/make-test-fonts.sh printed \"${line}\", not NAME=VALUE")
    endif()
    list(APPEND QV_TEST_ENVIRONMENT "${CMAKE_MATCH_1}=set:${CMAKE_MATCH_2}")
endforeach()

# qv_set_test_environment(): once every test of the tree is declared, writes
# the script that sets the environment on each: the plain tests by name, and
# the tests CTest discovers in each test program (qv_add_test records the
# programs), by the list of names the discovery leaves for each.
function(qv_set_test_environment)
    qv_property_below(${PROJECT_SOURCE_DIR} TESTS plain)
    get_property(programs GLOBAL PROPERTY QV_TEST_PROGRAMS)
    set(script ${CMAKE_BINARY_DIR}/test-environment/set-environment.cmake)
    set(text "set(qv_tests\n")
    foreach(test IN LISTS plain)
        string(APPEND text "    [==[${test}]==]\n")
    endforeach()
    string(APPEND text ")\n")
    foreach(program IN LISTS programs)
        string(APPEND text "list(APPEND qv_tests \${${program}_TESTS})\n")
    endforeach()
    string(APPEND text "foreach(test IN LISTS qv_tests)\n"
        "    set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT_MODIFICATION \"${QV_TEST_ENVIRONMENT}\")\n"
        "endforeach()\n")
    file(GENERATE OUTPUT ${script} CONTENT "${text}")
    add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/test-environment ${CMAKE_BINARY_DIR}/test-environment)
endfunction()
