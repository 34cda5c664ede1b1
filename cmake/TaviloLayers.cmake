# The layers of the workstation program: one static library per subsystem
# (and one per subsystem's ui/ folder), each allowed to use only the layers
# below it, and the build refuses the rest.
#
# How it is enforced: no library sees src/ itself. Each library publishes the
# headers it lists in its SOURCES under build/include/<target>/, at the same
# path as under src/ ("hardware/ChannelTable.h"), as one-line forwarding
# headers; it gets its own folder and, through DEPENDS, the folders of the
# layers it depends on. A header of any other layer is simply not found, so
# an include against the layer order fails to compile. TAVILO_LAYERS (in
# src/CMakeLists.txt) is the order itself: a library may only depend on layers
# listed before it, which rules out cycles.
#
# Declaring a folder's library is one call in its CMakeLists.txt:
#
#     tavilo_add_library(stimuli DEPENDS hardware SOURCES
#         Stimuli.cpp Stimuli.h ...)
#     tavilo_add_ui_library(stimuli_ui DEPENDS stimuli pages SOURCES
#         StimuliPage.cpp StimuliPage.h ...)
#
# The layer name stands in TAVILO_LAYERS, and names its folder: layer
# "stimuli" is src/stimuli, layer "stimuli_ui" src/stimuli/ui. A page library
# is added to the DEPENDS of shell_ui (src/shell/ui/CMakeLists.txt), which
# plugs pages in.
#
# tavilo_model and tavilo_ui are not libraries of their own: they stand for
# every model library and every ui library, for the programs that use them all.

set(TAVILO_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# Writes `content` to `path` unless the file already holds exactly that, so
# that a configure run does not make everything that includes it rebuild.
function(_tavilo_write_if_changed path content)
    if(EXISTS ${path})
        file(READ ${path} current)
        if(current STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${path} "${content}")
endfunction()

# Publishes the headers among the sources (paths relative to the current
# source folder) to `target` and to everything that links it.
function(tavilo_publish_headers target)
    set(root ${TAVILO_INCLUDE_ROOT}/${target})
    set(published)
    foreach(source IN LISTS ARGN)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        get_filename_component(header ${source} ABSOLUTE)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${header})
        set(forward ${root}/${relative})
        _tavilo_write_if_changed(${forward}
            "// Published to the libraries allowed to use it (cmake/TaviloLayers.cmake).\n#include \"${header}\"\n")
        list(APPEND published ${forward})
    endforeach()
    # A header removed from the sources is no longer published.
    file(GLOB_RECURSE existing ${root}/*.h)
    foreach(forward IN LISTS existing)
        if(NOT forward IN_LIST published)
            file(REMOVE ${forward})
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

function(_tavilo_check_layer name)
    list(FIND TAVILO_LAYERS ${name} rank)
    if(rank EQUAL -1)
        message(FATAL_ERROR "Layer \"${name}\" is not in TAVILO_LAYERS (src/CMakeLists.txt): "
            "add it at its place in the layer order.")
    endif()
    # The folder tree says what the layer list says: layer "stimuli" is
    # src/stimuli, layer "stimuli_ui" is src/stimuli/ui.
    string(REPLACE "_" "/" folder ${name})
    if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL "${PROJECT_SOURCE_DIR}/src/${folder}")
        message(FATAL_ERROR "Layer \"${name}\" is declared in ${CMAKE_CURRENT_SOURCE_DIR}: "
            "its folder is src/${folder}.")
    endif()
    foreach(dependency IN LISTS ARGN)
        list(FIND TAVILO_LAYERS ${dependency} below)
        if(below EQUAL -1 OR NOT below LESS rank)
            message(FATAL_ERROR "Layer \"${name}\" may not depend on \"${dependency}\": only on layers "
                "listed before it in TAVILO_LAYERS (src/CMakeLists.txt).")
        endif()
    endforeach()
endfunction()

# kind: MODEL or UI.
function(_tavilo_add_layer kind name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEPENDS;SOURCES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
        message(FATAL_ERROR "tavilo_add_library(${name} DEPENDS <layers> SOURCES <files>)")
    endif()
    _tavilo_check_layer(${name} ${arg_DEPENDS})
    set(target tavilo_${name})
    add_library(${target} STATIC ${arg_SOURCES})
    tavilo_publish_headers(${target} ${arg_SOURCES})
    list(TRANSFORM arg_DEPENDS PREPEND tavilo_)
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS} Qt6::Core)
    if(kind STREQUAL "UI")
        target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::Charts Qt6::PrintSupport)
    endif()
    # Ninja only reruns moc for the headers it saw last time; making the
    # autogen step depend on its info file (rewritten when the list of sources
    # changes) makes a header added by an incremental build get its moc code.
    set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS
        ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen.dir/AutogenInfo.json)
    set_property(GLOBAL APPEND PROPERTY TAVILO_${kind}_LIBRARIES ${target})
endfunction()

# A model library: QtCore (and pugixml through the document), no widgets.
function(tavilo_add_library name)
    _tavilo_add_layer(MODEL ${name} ${ARGN})
endfunction()

# The pages and dialogs of a subsystem, the page framework, the charts.
function(tavilo_add_ui_library name)
    _tavilo_add_layer(UI ${name} ${ARGN})
endfunction()

# Once every folder is read: tavilo_model and tavilo_ui stand for all the
# libraries declared.
function(tavilo_link_aggregates)
    get_property(model GLOBAL PROPERTY TAVILO_MODEL_LIBRARIES)
    get_property(ui GLOBAL PROPERTY TAVILO_UI_LIBRARIES)
    target_link_libraries(tavilo_model INTERFACE ${model})
    target_link_libraries(tavilo_ui INTERFACE tavilo_model ${ui})
endfunction()
