# The fuzz build's compile, checked in the ordinary build. The fuzz targets
# are built by clang alone (make fuzz), the kit and its tests by gcc, and a
# header that gcc accepts and clang rejects broke make fuzz twice with no
# test failing. So every source the fuzz build compiles (the targets' own
# and those of every product library they link) is also read here by that
# clang, with the fuzz build's flags, and only read (-fsyntax-only): a
# source or header clang rejects fails the build, and with it make test.
# JUCE's and the standard library's common headers (cmake/pch/KitHeaders.h)
# are read once into a precompiled header for all of them, with their
# templates instantiated there once (-fpch-instantiate-templates), which
# takes the check from some 1.7 s of processor time a source to about 0.4.
# Each source is a step of its own, done again only when it or a header it
# reads changes. Warnings are clang's, not this build's: left out (-w).
#
# QV_CHECK_FUZZ_BUILD=OFF leaves the check out (scripts/install-deps.sh
# installs the clang it needs).

option(QV_CHECK_FUZZ_BUILD "Check in the ordinary build that clang compiles every source of the fuzz targets" ON)

# qv_clang_check_flags(<var> <target>): the flags a source of the target is
# compiled with in the fuzz build, as a list of generator expressions: the
# target's include folders, definitions and options, with what it links.
function(qv_clang_check_flags var target)
    set(includes $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    set(definitions $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set(options $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    set(flags
        "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>"
        "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},$<SEMICOLON>-D>>"
        "${options}")
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(visibility)
        list(APPEND flags -fvisibility=${visibility})
    endif()
    get_target_property(inlines_hidden ${target} VISIBILITY_INLINES_HIDDEN)
    if(inlines_hidden)
        list(APPEND flags -fvisibility-inlines-hidden)
    endif()
    set(${var} ${flags} PARENT_SCOPE)
endfunction()

# qv_clang_check_closure(<var> <target>...): the project's libraries the
# targets link or need built first (a module they load), directly or
# through one another, the targets included.
function(qv_clang_check_closure var)
    set(found "")
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending target)
        if(NOT TARGET ${target} OR target IN_LIST found OR NOT target MATCHES "^quorvia_" OR target STREQUAL "quorvia_juce")
            continue()
        endif()
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
            continue()
        endif()
        list(APPEND found ${target})
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
            get_target_property(links ${target} ${property})
            if(links)
                list(APPEND pending ${links})
            endif()
        endforeach()
    endwhile()
    set(${var} ${found} PARENT_SCOPE)
endfunction()

if(QV_CHECK_FUZZ_BUILD)
    find_program(QV_FUZZ_CLANG NAMES clang++)
    if(NOT QV_FUZZ_CLANG)
        message(FATAL_ERROR "clang++, which builds the fuzz targets and checks their sources, is missing: scripts/install-deps.sh installs it (-DQV_CHECK_FUZZ_BUILD=OFF leaves the check out)")
    endif()
    set(check_dir ${CMAKE_CURRENT_BINARY_DIR}/clang-check)
    # What every source of the fuzz build is compiled with (the root
    # CMakeLists.txt's QV_FUZZ_COMPILE_OPTIONS, the build type's -O2 and
    # NDEBUG), and only read. Position-independent throughout: one
    # precompiled header serves the libraries and the programs.
    set(QV_CLANG_CHECK_COMMON -std=c++20 -O2 -DNDEBUG -fPIC ${QV_FUZZ_COMPILE_OPTIONS})
    set(pch ${check_dir}/KitHeaders.pch)
    qv_clang_check_flags(juce_flags quorvia_juce)
    add_custom_command(OUTPUT ${pch}
        COMMAND ${QV_FUZZ_CLANG} ${QV_CLANG_CHECK_COMMON} ${juce_flags} -w -fpch-instantiate-templates
                -x c++-header ${PROJECT_SOURCE_DIR}/cmake/pch/KitHeaders.h -o ${pch} -MD -MF ${pch}.d -MT ${pch}
        DEPFILE ${pch}.d
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/pch/KitHeaders.h
        COMMENT "Reading the kit's common headers with clang for the fuzz build's check"
        COMMAND_EXPAND_LISTS VERBATIM)
    set(QV_CLANG_CHECK_PCH ${pch})

    # One step a source: the source read, then its stamp.
    set(stamps "")
    function(qv_clang_check_source source target)
        cmake_parse_arguments(ARG "" "NAME" "EXTRA" ${ARGN})
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
        if(shown MATCHES "^\\.\\.")
            file(RELATIVE_PATH shown ${PROJECT_BINARY_DIR} ${source})
        endif()
        if(ARG_NAME)
            set(shown ${ARG_NAME})
        endif()
        set(stamp ${check_dir}/${shown}.checked)
        qv_clang_check_flags(flags ${target})
        # The precompiled header for what builds on JUCE (made with JUCE's
        # definitions, which a source without them must not see).
        qv_links(${target} quorvia_juce links_juce)
        set(pch "")
        if(links_juce)
            set(pch ${QV_CLANG_CHECK_PCH})
        endif()
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${QV_FUZZ_CLANG} ${QV_CLANG_CHECK_COMMON} ${flags} ${ARG_EXTRA} -w $<$<BOOL:${pch}>:-include-pch$<SEMICOLON>${pch}>
                    -fsyntax-only ${source} -MD -MF ${stamp}.d -MT ${stamp}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPFILE ${stamp}.d
            DEPENDS ${source} ${pch}
            COMMENT "Checking ${shown} with clang, as the fuzz build compiles it"
            COMMAND_EXPAND_LISTS VERBATIM)
        set(stamps ${stamps} ${stamp} PARENT_SCOPE)
    endfunction()

    # The product's sources, library by library, and the build's own tool
    # that embeds the resources. A source the build writes (the embedded
    # resources' bytes) is data, not the code under check.
    qv_clang_check_closure(checked_libraries ${fuzz_libraries})
    list(APPEND checked_libraries qv_embed)
    list(SORT checked_libraries)
    foreach(library ${checked_libraries})
        get_target_property(sources ${library} SOURCES)
        get_target_property(source_dir ${library} SOURCE_DIR)
        foreach(source ${sources})
            if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
            get_source_file_property(generated ${path} TARGET_DIRECTORY ${library} GENERATED)
            if(generated)
                continue()
            endif()
            qv_clang_check_source(${path} ${library})
        endforeach()
    endforeach()

    # The targets' own sources, each once, with its first library's flags;
    # the fuzzers' main with the definitions the first target is built with.
    set(harnesses "")
    foreach(entry ${QV_FUZZ_TARGETS})
        qv_split_row("${entry}" name function source library)
        if(NOT source IN_LIST harnesses)
            list(APPEND harnesses ${source})
            string(REPLACE "," ";" library "${library}")
            list(GET library 0 first)
            qv_clang_check_source(${CMAKE_CURRENT_SOURCE_DIR}/${source} ${first})
        endif()
    endforeach()
    list(GET QV_FUZZ_TARGETS 0 entry)
    qv_split_row("${entry}" name function source library)
    string(REPLACE "," ";" library "${library}")
    list(GET library 0 first)
    qv_clang_check_source(${CMAKE_CURRENT_SOURCE_DIR}/FullSizeSeeds.cpp ${first})
    qv_clang_check_source(${CMAKE_CURRENT_SOURCE_DIR}/FuzzMain.cpp ${first}
        EXTRA -DQV_FUZZ_FUNCTION=${function} -DQV_FUZZ_INPUT_SECONDS=${input_seconds_${name}}
              -DQV_FUZZ_INPUT_MEGABYTES=${input_megabytes_${name}} -DQV_FUZZ_MS_PER_MIB=${seed_ms_per_mib_${name}}
              -DQV_FUZZ_TIME_FACTOR=${fuzz_seed_time_factor} -DQV_FUZZ_FLOOR_MS=${fuzz_floor_seconds}000
              "-DQV_FUZZ_SEEDS=\"${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}\"")
    add_custom_target(qv_fuzz_build_check ALL DEPENDS ${stamps})

    # The check refuses what clang alone rejects: the two ways the fuzz
    # build broke, each in a source that gcc compiles, read by the check's
    # own command for a source of the kit's lowest library.
    qv_clang_check_flags(lang_flags quorvia_lang)
    add_test(NAME fuzz_build_check_refuses_what_clang_alone_rejects
        COMMAND ${CMAKE_COMMAND} -DGCC=${CMAKE_CXX_COMPILER}
                "-DCLANG=${QV_FUZZ_CLANG};${QV_CLANG_CHECK_COMMON};${lang_flags};-w;-include-pch;${QV_CLANG_CHECK_PCH}"
                -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/clang-check/GccAcceptsClangRejects.cpp "-DOFFENCES=1;2"
                -P ${CMAKE_CURRENT_SOURCE_DIR}/ClangAloneRejects.cmake)
    set_tests_properties(fuzz_build_check_refuses_what_clang_alone_rejects PROPERTIES LABELS "headless;steady-fuzz")
endif()
