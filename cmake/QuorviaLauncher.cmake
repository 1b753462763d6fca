# The compiler launcher, decided here once for every build of the tree:
# ccache when it is installed. The Makefile installs the packages before it
# configures, so a fresh machine's first build already compiles through
# ccache and a later make target finds the same configuration.
#
# The precompiled headers are made within the build and shared between
# targets, so ccache is told to accept a header made moments ago and the
# definitions it was made with (its "sloppiness" for precompiled headers).

option(QV_USE_CCACHE "Compile through ccache when it is installed" ON)

if(QV_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(QV_CCACHE_PROGRAM ccache)
    if(QV_CCACHE_PROGRAM)
        set(qv_launcher ${CMAKE_COMMAND} -E env
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            ${QV_CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${qv_launcher})
        set(CMAKE_C_COMPILER_LAUNCHER ${qv_launcher})
    endif()
endif()
