# kv_control_module(NAME <Name> SOURCES ... [DEPS ...]): a control module lib<Name>.so in build/bin.
# Only the module's entry points are exported; the static libraries linked into it (the
# automation layer among them) stay private to the module, so each module keeps its own
# object count and no module's symbols stand in for another's. The platform's shared libraries
# (libKvSystem, libKvRegistry, libKvUi, libKvPrint) are the process's: a message box raised in
# a module reaches the host's handler, and the registry cache is one.
function(kv_control_module)
    cmake_parse_arguments(A "" "NAME;OUTPUT_DIRECTORY" "SOURCES;DEPS" ${ARGN})
    add_library(${A_NAME} SHARED ${A_SOURCES})
    target_link_libraries(${A_NAME} PRIVATE platform_com ${A_DEPS})
    target_link_options(${A_NAME} PRIVATE -Wl,--exclude-libs,ALL ${KV_NO_UNDEFINED})
    set_target_properties(${A_NAME} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(A_OUTPUT_DIRECTORY)
        set_target_properties(${A_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
    endif()
endfunction()
