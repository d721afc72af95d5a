# Install rules and the Debian package's settings. Paths are relative to the prefix /usr.
set(doc share/doc/brenmoor)

install(DIRECTORY $<GENEX_EVAL:$<TARGET_PROPERTY:Brenmoor_VST3,JUCE_PLUGIN_ARTEFACT_FILE>> DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY $<GENEX_EVAL:$<TARGET_PROPERTY:Brenmoor_LV2,JUCE_PLUGIN_ARTEFACT_FILE>> DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
install(TARGETS Brenmoor_Standalone brenmoor-render RUNTIME DESTINATION bin)
# The plug-ins are installed as bundles, which the packager does not strip: strip them as dh_strip
# would.
install(CODE "
    foreach(plugin lib/vst3/Brenmoor.vst3/Contents/x86_64-linux/Brenmoor.so lib/lv2/Brenmoor.lv2/libBrenmoor.so)
        execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
                                \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${plugin})
    endforeach()")

# The Standalone as a desktop program: the lowercase command a Linux user types, its menu entry,
# its icon in the hicolor theme (drawn by tools/artwork) and its AppStream metadata.
install(CODE "
    file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin)
    file(CREATE_LINK Brenmoor \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/brenmoor SYMBOLIC)
    file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man1)
    file(CREATE_LINK Brenmoor.1.gz \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man1/brenmoor.1.gz SYMBOLIC)")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/audio.stavrel.Brenmoor.desktop DESTINATION share/applications)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME audio.stavrel.Brenmoor.png)
endforeach()
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/audio.stavrel.Brenmoor.metainfo.xml
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/audio.stavrel.Brenmoor.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/audio.stavrel.Brenmoor.metainfo.xml DESTINATION share/metainfo)

file(GLOB BRENMOOR_GUIDES ${PROJECT_SOURCE_DIR}/docs/guide/pdf/*.pdf)
install(FILES ${BRENMOOR_GUIDES} DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${doc})

# Manual pages and the changelog, compressed as Debian wants them (gzip -9n: no name, no time).
set(BRENMOOR_COMPRESSED "")
foreach(pair brenmoor-render.1:man Brenmoor.1:man changelog:doc)
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 file)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging/${file}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND sh -c "gzip -9n -c '${PROJECT_SOURCE_DIR}/packaging/${file}' > '${out}'"
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${file}
        VERBATIM)
    list(APPEND BRENMOOR_COMPRESSED ${out})
endforeach()
add_custom_target(brenmoor_package_files ALL DEPENDS ${BRENMOOR_COMPRESSED})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/brenmoor-render.1.gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/Brenmoor.1.gz
        DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brenmoor)
set(CPACK_PACKAGE_VENDOR Stavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour processor for mastering and mix buses (VST3, LV2, standalone)")
set(CPACK_PACKAGE_DESCRIPTION "Brenmoor is a colour processor for mastering and mix buses: drive,
saturation, the Sweet equaliser, the Oomph and Poomph low-end enhancers, O2,
a 4x oversampled clipper, and level and loudness meters, with a preset
library and A/B compare. This package installs the VST3 and LV2 plug-ins,
the standalone application, the brenmoor-render command-line tool and the
user guides in seven languages.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Stavrel <packages@stavrel.audio>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://stavrel.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the editor and the Standalone open at run time without linking it (the framework loads
# them itself, so the package tools cannot see them): the X11 libraries, JACK, and the fonts the
# editor draws its preset names with. tools/package.sh compares this list with what the
# programs really open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1, libxss1, libjack-jackd2-0 | libjack0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
