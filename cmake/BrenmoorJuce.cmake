# JUCE compiled once into static libraries, so that the core, the plug-in, the tests and the
# tools share one copy of the framework instead of compiling the modules for each target.
#
# brenmoor_add_juce_library(<name> MODULES <juce modules...> [DEFINITIONS <defs...>])
#   builds the given JUCE modules into a static library whose compile definitions and include
#   directories are handed on to everything that links it.

# Debian's JUCE leaves out the bundled codecs: the framework links the system libraries.
set(BRENMOOR_JUCE_CONFIG
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_XRANDR=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

function(brenmoor_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})

    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags
               PNG::PNG JPEG::JPEG ZLIB::ZLIB)
    target_compile_definitions(${name} PUBLIC ${BRENMOOR_JUCE_CONFIG} ${ARG_DEFINITIONS})

    # Hand the modules' definitions and include paths on without their sources.
    target_compile_definitions(${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} SYSTEM INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)

    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)

    # JUCE's own sources are not ours to warn about.
    target_compile_options(${name} PRIVATE -w)
endfunction()

# Warnings for the project's own code.
add_library(brenmoor_warnings INTERFACE)
target_compile_options(brenmoor_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wno-unused-parameter)

# Debian's hardening for what the package installs: the project's own code calls the C library's
# checked string and memory functions where the compiler can see a buffer's size (optimised
# builds), and every binary's relocations are bound at load and then made read-only.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_compile_definitions(brenmoor_warnings INTERFACE $<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
