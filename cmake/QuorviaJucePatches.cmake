# JUCE is compiled with the patches in cmake/juce-patches/, which let an idle
# kit sleep (docs/building.md says what each one does). At configure time each
# JUCE module that a patch touches is copied into the build folder, the
# patches are applied to the copy, and the copy's own .cpp files are compiled
# in place of the system's. A patch that no longer applies stops the
# configure.
#
# A patch may change .cpp files only: every other target includes JUCE's
# headers from the system (JUCE_MODULES_DIR), so a class must keep the
# layout those headers give it. The copied headers stay byte for byte the
# system's. A later configure makes the copy again only when a patch or the
# system's JUCE changed, and then rewrites only the files whose content
# changed, so it rebuilds nothing else and ccache keeps its hits.

set(QV_JUCE_PATCHES_DIR ${CMAKE_CURRENT_LIST_DIR}/juce-patches)
set(QV_JUCE_PATCHED_MODULES_DIR ${CMAKE_BINARY_DIR}/juce-patched)

# qv_juce_patched_modules(<patches> <var>): the JUCE modules the patches
# change. Stops the configure when a patch changes anything but a .cpp file
# of a module.
function(qv_juce_patched_modules patches var)
    set(modules "")
    foreach(patch IN LISTS patches)
        file(STRINGS ${patch} targets REGEX "^\\+\\+\\+ ")
        if(NOT targets)
            message(FATAL_ERROR "The JUCE patch ${patch} changes no file.")
        endif()
        foreach(target IN LISTS targets)
            if(NOT target MATCHES "^\\+\\+\\+ b/(juce_[a-z_]+)/([^\t ]+\\.cpp)([\t ]|$)")
                message(FATAL_ERROR "The JUCE patch ${patch} may change .cpp files of JUCE's "
                    "modules only (every other target includes the system's JUCE headers), "
                    "but it changes: ${target}")
            endif()
            list(APPEND modules ${CMAKE_MATCH_1})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES modules)
    set(${var} ${modules} PARENT_SCOPE)
endfunction()

# qv_sync_folder(<from> <to>): makes <to> hold what <from> holds, rewriting
# only the files whose content differs, so that their times stay as they were.
function(qv_sync_folder from to)
    file(GLOB_RECURSE wanted LIST_DIRECTORIES FALSE RELATIVE ${from} ${from}/*)
    file(GLOB_RECURSE present LIST_DIRECTORIES FALSE RELATIVE ${to} ${to}/*)
    foreach(file IN LISTS present)
        if(NOT file IN_LIST wanted)
            file(REMOVE ${to}/${file})
        endif()
    endforeach()
    foreach(file IN LISTS wanted)
        get_filename_component(folder ${to}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY_FILE ${from}/${file} ${to}/${file} ONLY_IF_DIFFERENT)
    endforeach()
endfunction()

# qv_make_patched_copy(<patches> <modules>): applies the patches to fresh
# copies of the modules and syncs them into the patched folder.
function(qv_make_patched_copy patches modules)
    set(staging ${CMAKE_BINARY_DIR}/juce-patched-staging)
    file(REMOVE_RECURSE ${staging})
    foreach(module IN LISTS modules)
        file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${staging})
    endforeach()
    foreach(patch IN LISTS patches)
        # No fuzz, nothing reversed or applied twice: a hunk must match exactly.
        execute_process(
            COMMAND ${QV_PATCH_PROGRAM} -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -d ${staging} -i ${patch}
            RESULT_VARIABLE failed
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(failed)
            message(FATAL_ERROR "The JUCE patch ${patch} no longer applies to the JUCE modules in "
                "${JUCE_MODULES_DIR} (JUCE ${JUCE_VERSION}); mend the patch for this JUCE:\n${output}")
        endif()
    endforeach()

    foreach(module IN LISTS modules)
        qv_sync_folder(${staging}/${module} ${QV_JUCE_PATCHED_MODULES_DIR}/${module})
    endforeach()
    file(REMOVE_RECURSE ${staging})
endfunction()

# qv_patch_juce(): applies every patch and compiles the patched modules in
# place of the system's.
function(qv_patch_juce)
    file(GLOB patches CONFIGURE_DEPENDS ${QV_JUCE_PATCHES_DIR}/*.patch)
    list(SORT patches)
    if(NOT patches)
        # Never an unpatched JUCE by accident: an idle kit would not sleep.
        message(FATAL_ERROR "No JUCE patch found in ${QV_JUCE_PATCHES_DIR}.")
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    find_program(QV_PATCH_PROGRAM patch)
    if(NOT QV_PATCH_PROGRAM)
        message(FATAL_ERROR "JUCE is patched at configure time, and the program patch is missing "
            "(Debian's package patch, which build-essential brings).")
    endif()

    qv_juce_patched_modules("${patches}" modules)

    # The patched copy is made again only when a patch or the system's JUCE
    # changed since it was made: the key names the patches' contents and
    # every original file with its time.
    set(key "${JUCE_MODULES_DIR} ${JUCE_VERSION}")
    foreach(patch IN LISTS patches)
        file(SHA256 ${patch} hash)
        string(APPEND key " ${patch}:${hash}")
    endforeach()
    foreach(module IN LISTS modules)
        # A JUCE updated in place is patched again at the next build.
        file(GLOB_RECURSE originals LIST_DIRECTORIES FALSE ${JUCE_MODULES_DIR}/${module}/*)
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${originals})
        foreach(original IN LISTS originals)
            file(TIMESTAMP ${original} time "%s" UTC)
            string(APPEND key " ${original}:${time}")
        endforeach()
    endforeach()
    string(SHA256 key "${key}")
    set(stamp ${QV_JUCE_PATCHED_MODULES_DIR}/patched-from.sha256)
    set(made "")
    if(EXISTS ${stamp})
        file(READ ${stamp} made)
    endif()
    if(NOT made STREQUAL key)
        qv_make_patched_copy("${patches}" "${modules}")
        file(WRITE ${stamp} ${key})
    endif()

    # Compile each patched module's own sources in place of the system's.
    foreach(module IN LISTS modules)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        set(patched_sources "")
        foreach(source IN LISTS sources)
            string(REPLACE "${JUCE_MODULES_DIR}/${module}/" "${QV_JUCE_PATCHED_MODULES_DIR}/${module}/"
                patched ${source})
            if(patched STREQUAL source OR NOT EXISTS ${patched})
                message(FATAL_ERROR "The patched JUCE module ${module} has no copy of ${source}.")
            endif()
            list(APPEND patched_sources ${patched})
        endforeach()
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${patched_sources})
    endforeach()
endfunction()

qv_patch_juce()
