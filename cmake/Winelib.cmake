# Helpers for winelib targets: DLLs under their Windows names, exports from .spec files, resources.

# quon_add_dll(<target> <DllName> <specfile> SOURCES ... [LIBS ...])
# Builds <DllName>.dll.so, exports what <specfile> lists, and copies it to <DllName>.dll so that
# LoadLibraryA("<folder>\\<DllName>.dll") finds it in the program folder.
function(quon_add_dll target dllname specfile)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} SHARED ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll.so" OUTPUT_NAME ${dllname})
    # GNU "unique" symbols (from inline statics of the C++ library) pin a shared object in memory:
    # after FreeLibrary such a DLL could not be loaded again.
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
    get_filename_component(spec_abs ${specfile} ABSOLUTE)
    target_link_options(${target} PRIVATE ${spec_abs} -shared)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${spec_abs})
    if(ARG_LIBS)
        target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${QUON_BIN_DIR}/${dllname}.dll)
endfunction()

find_program(QUON_WRC wrc PATHS /usr/lib/wine /usr/bin NO_DEFAULT_PATH REQUIRED)

# quon_add_resources(<target> <file.rc>...): compiles with wrc and links the .res into the target.
function(quon_add_resources target)
    foreach(rc IN LISTS ARGN)
        get_filename_component(rc_abs ${rc} ABSOLUTE)
        get_filename_component(rc_name ${rc} NAME_WE)
        get_filename_component(rc_dir ${rc_abs} DIRECTORY)
        set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.res)
        add_custom_command(OUTPUT ${res}
            COMMAND ${QUON_WRC} -m64 -I${rc_dir} -I${CMAKE_SOURCE_DIR} -I${QUON_GENERATED_RES_DIR} -o ${res} ${rc_abs}
            DEPENDS ${rc_abs}
            IMPLICIT_DEPENDS C ${rc_abs}
            COMMENT "Compiling resources ${rc_name}.rc")
        add_custom_target(${target}_${rc_name}_res DEPENDS ${res})
        # The scanner of IMPLICIT_DEPENDS looks for included files (an .rc that includes another)
        # on this target's include path: wrc's own, so that a change of an included file rebuilds.
        set_property(TARGET ${target}_${rc_name}_res PROPERTY INCLUDE_DIRECTORIES
            ${rc_dir} ${CMAKE_SOURCE_DIR} ${QUON_GENERATED_RES_DIR})
        add_dependencies(${target} ${target}_${rc_name}_res)
        target_link_options(${target} PRIVATE ${res})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${res})
    endforeach()
endfunction()
