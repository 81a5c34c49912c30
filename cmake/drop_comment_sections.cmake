# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files it has installed for packing: every ELF
# file loses its .comment section (the compiler's name and version), as Debian's dh_strip does.
# CPACK_TEMPORARY_DIRECTORY is the staging folder; CPACK_VELMORA_OBJCOPY comes from
# cmake/packaging.cmake.

if(NOT CPACK_VELMORA_OBJCOPY)
    message(FATAL_ERROR "objcopy is needed to make the packages: install binutils")
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")  # "\x7fELF"
        continue()
    endif()
    execute_process(COMMAND ${CPACK_VELMORA_OBJCOPY} --remove-section=.comment "${file}"
                    RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
        message(FATAL_ERROR "objcopy could not drop .comment from ${file}: ${error}")
    endif()
endforeach()
