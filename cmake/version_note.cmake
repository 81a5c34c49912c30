# velmora_add_version_note(TARGET): gives an ELF executable the note that carries the project's
# four-part version and a build stamp, because ELF has no version resource. The note is section
# .note.velmora (`readelf -n` shows it), owner "Velmora", type 1: the same name and type as
# src/version/elf_version_note.h expects.
#
# The stamp is taken each time the target is linked, not when CMake configures: the note source
# is written and compiled in a pre-link step, so a build that relinks nothing keeps its stamp and
# does no work. SOURCE_DATE_EPOCH, when set, gives the stamp instead (see
# version_note_source.cmake). Does nothing on platforms whose executables are not ELF.

set(VELMORA_VERSION_NOTE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/version_note_source.cmake)

# The ELF note and the Windows version resource both hold each version part in 16 bits.
foreach(part MAJOR MINOR PATCH TWEAK)
    if(NOT PROJECT_VERSION_${part} MATCHES "^[0-9]+$" OR PROJECT_VERSION_${part} GREATER 65535)
        message(FATAL_ERROR "project version part ${part} must be 0..65535, got "
                            "'${PROJECT_VERSION_${part}}'")
    endif()
endforeach()

function(velmora_add_version_note target)
    if(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
        return()
    endif()
    math(EXPR version_ms "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}"
         OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR version_ls "(${PROJECT_VERSION_PATCH} << 16) | ${PROJECT_VERSION_TWEAK}"
         OUTPUT_FORMAT HEXADECIMAL)

    set(dir ${CMAKE_CURRENT_BINARY_DIR}/version_note/${target})
    set(source ${dir}/version_note.cpp)
    set(object ${dir}/version_note.o)
    separate_arguments(flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
    add_custom_command(TARGET ${target} PRE_LINK
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source} -DTARGET=${target}
                -DVERSION_MS=${version_ms} -DVERSION_LS=${version_ls}
                -DNOTE_NAME=Velmora -DNOTE_TYPE=1 -P ${VELMORA_VERSION_NOTE_SCRIPT}
        COMMAND ${CMAKE_CXX_COMPILER} ${flags} -c ${source} -o ${object}
        COMMENT "Stamping the version note of ${target}"
        VERBATIM)
    # Linked by path: the object is made in the pre-link step, after the build graph is fixed.
    target_link_options(${target} PRIVATE ${object})
    set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${source} ${object})
endfunction()
