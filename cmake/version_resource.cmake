# velmora_add_version_resource(TARGET DESCRIPTION text): gives a Windows executable the VERSIONINFO
# resource made from the project's four-part version (src/version/version.rc.in), and after each
# link writes the build stamp into the resource directory, where windres leaves 0 (see
# src/version/pe_resource_stamp.cmake; SOURCE_DATE_EPOCH honoured). The version readers in
# src/version read both back. Does nothing for programs that are not Windows executables.

set(VELMORA_VERSION_RC_TEMPLATE ${PROJECT_SOURCE_DIR}/src/version/version.rc.in)
set(VELMORA_PE_STAMP_SCRIPT ${PROJECT_SOURCE_DIR}/src/version/pe_resource_stamp.cmake)

if(WIN32)
    enable_language(RC)
endif()

function(velmora_add_version_resource target)
    if(NOT WIN32)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
    set(VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")
    set(DESCRIPTION "${ARG_DESCRIPTION}")
    set(TARGET_NAME ${target})
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(NOT output_name)
        set(output_name ${target})
    endif()
    set(TARGET_FILE_NAME ${output_name}.exe)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/version_resource/${target}.rc)
    configure_file(${VELMORA_VERSION_RC_TEMPLATE} ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}> -P ${VELMORA_PE_STAMP_SCRIPT}
        COMMENT "Stamping the version resource of ${target}"
        VERBATIM)
endfunction()
