# JUCE is compiled once, into one static library that every target links.
# Debian's JUCE is unbundled: the image, audio and compression libraries
# come from the system through pkg-config. libcurl is opened on first use:
# its TLS stack costs tens of milliseconds at every start, and a later
# launch of the kit must hand over its command line quickly. XRender gives
# windows an alpha channel, so gadgets keep their rounded corners and shadows
# on a compositing desktop. Two of JUCE's modules are compiled from patched
# copies (cmake/QuorviaJucePatches.cmake), so that an idle kit sleeps.

find_package(JUCE 7.0.5 CONFIG REQUIRED)
include(QuorviaJucePatches)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(QV_JUCE_SYSTEM REQUIRED IMPORTED_TARGET
    libpng libjpeg flac vorbis vorbisfile vorbisenc ogg zlib
    freetype2 fontconfig x11 xext xrandr xinerama xcursor xrender)

add_library(quorvia_juce STATIC)

target_link_libraries(quorvia_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_cryptography
    PUBLIC
        PkgConfig::QV_JUCE_SYSTEM
        Threads::Threads
        ${CMAKE_DL_LIBS})

target_compile_definitions(quorvia_juce
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_USE_XRENDER=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        DONT_SET_USING_JUCE_NAMESPACE=1)

# JUCE's own sources are not ours to fix: keep their warnings quiet.
target_compile_options(quorvia_juce PRIVATE -w)

# Hand the module include paths and definitions on to everything that links.
target_include_directories(quorvia_juce
    INTERFACE $<TARGET_PROPERTY:quorvia_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(quorvia_juce
    INTERFACE $<TARGET_PROPERTY:quorvia_juce,COMPILE_DEFINITIONS>)
