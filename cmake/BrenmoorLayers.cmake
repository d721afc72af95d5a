# The project's code in layers, each a static library that links only the layers below it:
#
#   utilities -> dsp -> equaliser -> processor (with the preset library) -> looks -> editor
#
# brenmoor_add_layer(<name> FOLDERS <folders...> [LINKS <libraries...>])
# brenmoor_check_layers(), once every folder has added its sources: configuring fails when a
#   layer compiles a source that lies outside its own folders, or a folder's source into a layer
#   that is not the folder's.
#   makes a library whose include path holds only its own folders (as links in a folder of the
#   build tree) and hands that path on to what links it. A file sees the folders of its own layer
#   and, through what its layer links, those below; an include of a folder above does not compile.

function(brenmoor_add_layer name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS" ${ARGN})

    add_library(${name} STATIC)
    set_property(TARGET ${name} PROPERTY BRENMOOR_LAYER_FOLDERS ${ARG_FOLDERS})
    set_property(GLOBAL APPEND PROPERTY BRENMOOR_LAYERS ${name})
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

function(brenmoor_check_layers)
    get_property(layers GLOBAL PROPERTY BRENMOOR_LAYERS)
    set(owners "")
    foreach(layer IN LISTS layers)
        get_target_property(folders ${layer} BRENMOOR_LAYER_FOLDERS)
        get_target_property(sources ${layer} SOURCES)
        get_target_property(sourceDir ${layer} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue() # a generator expression: no file of a folder
            endif()
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${sourceDir}")
            if(path MATCHES "^${CMAKE_BINARY_DIR}/")
                continue() # generated in the build tree
            endif()
            file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
            string(REGEX REPLACE "/.*" "" folder "${relative}")
            if(NOT folder IN_LIST folders)
                message(FATAL_ERROR "${relative} is compiled into ${layer}, whose folders are ${folders}: "
                                    "a source belongs in a folder of its own layer")
            endif()
        endforeach()
    endforeach()
endfunction()
