# The project's code in layers, each a static library that links only the layers below it:
#
#   utilities -> dsp -> equaliser -> processor (with the preset library) -> looks -> editor
#
# brenmoor_add_layer(<name> FOLDERS <folders...> [LINKS <libraries...>])
#   makes a library whose include path holds only its own folders (as links in a folder of the
#   build tree) and hands that path on to what links it. A file sees the folders of its own layer
#   and, through what its layer links, those below; an include of a folder above does not compile.

function(brenmoor_add_layer name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS" ${ARGN})

    add_library(${name} STATIC)
    set(view "${CMAKE_BINARY_DIR}/layers/${name}")
    file(MAKE_DIRECTORY "${view}")
    foreach(folder IN LISTS ARG_FOLDERS)
        if(NOT IS_SYMLINK "${view}/${folder}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${name} PUBLIC "${view}")
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE brenmoor_warnings)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        CXX_VISIBILITY_PRESET hidden)
endfunction()
