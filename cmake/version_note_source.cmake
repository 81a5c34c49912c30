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

foreach(part year:%Y month:%m day:%d hour:%H minute:%M second:%S)
    string(REPLACE ":" ";" part "${part}")
    list(GET part 0 name)
    list(GET part 1 format)
    string(TIMESTAMP ${name} "${format}" UTC)
endforeach()
string(TIMESTAMP STAMP_TEXT "%Y-%m-%d %H:%M:%S UTC" UTC)

if(year LESS 1980 OR year GREATER 2107)
    set(STAMP 0)
else()
    math(EXPR STAMP "((${year} - 1980) << 25) | (${month} << 21) | (${day} << 16) \
                     | (${hour} << 11) | (${minute} << 5) | (${second} / 2)"
         OUTPUT_FORMAT HEXADECIMAL)
endif()

string(LENGTH "${NOTE_NAME}" NAME_SIZE)
math(EXPR NAME_SIZE "${NAME_SIZE} + 1")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_note.cpp.in ${OUTPUT} @ONLY)
