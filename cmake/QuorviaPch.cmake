# Precompiled headers. Nearly all of a cold build's time went into reading
# JUCE's headers again in each of about a thousand sources; instead the
# common headers (cmake/pch/) are compiled once for the kit, once for the
# tools' views (the kit's headers, with juce::File refused in a view's own
# files) and once for the tests, and every target that builds on JUCE
# reuses one of them. The donors compile with the flags and definitions every JUCE target
# has, so GCC accepts their header for all of them (-Winvalid-pch says so
# when it would not).

option(QV_PRECOMPILE_HEADERS "Compile the common headers once and reuse them in every target" ON)

# qv_links(<target> <library> <var>): whether the target links the library,
# directly or through the libraries it links.
function(qv_links target library var)
    get_property(known GLOBAL PROPERTY QV_LINKS_${library}_${target} SET)
    if(known)
        get_property(result GLOBAL PROPERTY QV_LINKS_${library}_${target})
        set(${var} ${result} PARENT_SCOPE)
        return()
    endif()
    set(result OFF)
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND links ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
        if(link STREQUAL library)
            set(result ON)
            break()
        endif()
        if(TARGET ${link} AND NOT link MATCHES "::")
            qv_links(${link} ${library} linked)
            if(linked)
                set(result ON)
                break()
            endif()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY QV_LINKS_${library}_${target} ${result})
    set(${var} ${result} PARENT_SCOPE)
endfunction()

# qv_add_pch_donor(<name> <header> <pic|pie> <libraries>...): an object
# library that compiles one precompiled header for the targets that reuse
# it. GCC takes a precompiled header only where the position-independence
# flag matches, so libraries (-fPIC) and programs (-fPIE) get one each.
function(qv_add_pch_donor name header kind)
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} quorvia_warnings)
    if(kind STREQUAL "pie")
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE -fPIE)
    endif()
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
endfunction()

# qv_precompile_headers(): gives every C++ target that builds on JUCE the
# precompiled kit headers, or the test headers when it also links GoogleTest
# (whose definitions the test headers were made with); a program gets the
# donor made for programs.
function(qv_precompile_headers)
    if(NOT QV_PRECOMPILE_HEADERS)
        return()
    endif()
    set(flavours kit)
    qv_add_pch_donor(quorvia_pch_kit_pic KitHeaders.h pic quorvia_juce)
    qv_add_pch_donor(quorvia_pch_kit_pie KitHeaders.h pie quorvia_juce)
    if(TARGET GTest::gtest)
        qv_add_pch_donor(quorvia_pch_test_pic TestHeaders.h pic quorvia_juce GTest::gtest)
        qv_add_pch_donor(quorvia_pch_test_pie TestHeaders.h pie quorvia_juce GTest::gtest)
    endif()

    qv_property_below(${PROJECT_SOURCE_DIR} BUILDSYSTEM_TARGETS targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^quorvia_pch_" OR target STREQUAL "quorvia_juce"
           OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        qv_links(${target} quorvia_juce links_juce)
        if(NOT links_juce)
            continue()
        endif()
        set(flavour kit)
        qv_links(${target} GTest::gtest links_gtest)
        if(links_gtest AND TARGET GTest::gtest)
            set(flavour test)
        endif()
        set(kind pic)
        if(type STREQUAL "EXECUTABLE")
            set(kind pie)
        endif()
        target_precompile_headers(${target} REUSE_FROM quorvia_pch_${flavour}_${kind})
    endforeach()
endfunction()
