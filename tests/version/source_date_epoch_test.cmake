# cmake -DSCRIPT=<version_note_source.cmake> -DWORK_DIR=<dir> -P source_date_epoch_test.cmake
#
# Writes the note source twice with SOURCE_DATE_EPOCH at 2020-01-07 14:03:10 UTC (and a different
# time zone, which must not matter) and checks both carry that moment's DOS stamp, 0x50277065.
file(REMOVE_RECURSE ${WORK_DIR})
set(ENV{SOURCE_DATE_EPOCH} 1578405790)
foreach(run first:UTC second:America/New_York)
    string(REPLACE ":" ";" run "${run}")
    list(GET run 0 name)
    list(GET run 1 zone)
    set(ENV{TZ} ${zone})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${WORK_DIR}/${name}.cpp -DTARGET=probe
                -DVERSION_MS=0x10002 -DVERSION_LS=0x30004 -DNOTE_NAME=Velmora -DNOTE_TYPE=1
                -P ${SCRIPT}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "version_note_source.cmake failed: ${result}")
    endif()
    file(READ ${WORK_DIR}/${name}.cpp ${name})
endforeach()

if(NOT first STREQUAL second)
    message(FATAL_ERROR "the same SOURCE_DATE_EPOCH gave different note sources")
endif()
if(NOT first MATCHES "\\.long 0x50277065\\\\n")
    message(FATAL_ERROR "stamp of 2020-01-07 14:03:10 missing from:\n${first}")
endif()
