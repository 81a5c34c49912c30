# cmake -DOUTPUT=... -DTARGET=... -DVERSION_MS=... -DVERSION_LS=... -DNOTE_NAME=... -DNOTE_TYPE=...
#       -P version_note_source.cmake
#
# Writes the C++ source of the version note with the build stamp of this moment as a DOS
# date-time. The stamp is UTC, and taken from SOURCE_DATE_EPOCH when that is set (string(TIMESTAMP)
# honours it), so that the same sources and epoch give the same bytes on every machine. DOS
# date-times cover 1980 to 2107 only; outside that the stamp is 0, which the reader treats as
# "no stamp".
foreach(variable OUTPUT TARGET VERSION_MS VERSION_LS NOTE_NAME NOTE_TYPE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "version_note_source.cmake: ${variable} is not set")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/dos_date_time.cmake)
velmora_dos_date_time(STAMP STAMP_TEXT)

string(LENGTH "${NOTE_NAME}" NAME_SIZE)
math(EXPR NAME_SIZE "${NAME_SIZE} + 1")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_note.cpp.in ${OUTPUT} @ONLY)
