# cmake -DFILE=<program.exe> [-DSTAMP=0x...] -P pe_resource_stamp.cmake
#
# Writes the build stamp into the TimeDateStamp of the resource directory at the start of the
# PE file's ".rsrc" section, where windres leaves 0. The stamp is the DOS date-time of this
# moment in UTC (SOURCE_DATE_EPOCH honoured), or STAMP when given. Run after every link. Fails
# with a message when the file is not PE or has no resource section, so a program never ships
# without the stamp its version line shows.
if(NOT DEFINED FILE)
    message(FATAL_ERROR "pe_resource_stamp.cmake: FILE is not set")
endif()
if(NOT DEFINED STAMP)
    include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/dos_date_time.cmake)
    velmora_dos_date_time(STAMP stamp_text)
endif()

# Little-endian unsigned number of `size` bytes at `offset`.
function(read_le out offset size)
    file(READ "${FILE}" hex OFFSET ${offset} LIMIT ${size} HEX)
    string(LENGTH "${hex}" length)
    math(EXPR wanted "${size} * 2")
    if(NOT length EQUAL wanted)
        message(FATAL_ERROR "pe_resource_stamp.cmake: '${FILE}' is cut short at byte ${offset}")
    endif()
    set(value 0)
    math(EXPR last "${size} - 1")
    foreach(i RANGE ${last} 0 -1)
        math(EXPR at "${i} * 2")
        string(SUBSTRING "${hex}" ${at} 2 byte)
        math(EXPR value "(${value} << 8) | 0x${byte}")
    endforeach()
    set(${out} ${value} PARENT_SCOPE)
endfunction()

file(READ "${FILE}" magic LIMIT 2 HEX)
if(NOT magic STREQUAL "4d5a")
    message(FATAL_ERROR "pe_resource_stamp.cmake: '${FILE}' is not a PE file")
endif()
read_le(pe_header 60 4)
file(READ "${FILE}" signature OFFSET ${pe_header} LIMIT 4 HEX)
if(NOT signature STREQUAL "50450000")
    message(FATAL_ERROR "pe_resource_stamp.cmake: '${FILE}' has no PE header")
endif()
math(EXPR at "${pe_header} + 6")
read_le(section_count ${at} 2)
math(EXPR at "${pe_header} + 20")
read_le(optional_header_size ${at} 2)
math(EXPR section "${pe_header} + 24 + ${optional_header_size}")

set(rsrc_raw "")
foreach(unused RANGE 1 ${section_count})
    file(READ "${FILE}" name OFFSET ${section} LIMIT 8 HEX)
    if(name STREQUAL "2e72737263000000")  # ".rsrc", zero-padded
        math(EXPR at "${section} + 20")  # PointerToRawData
        read_le(rsrc_raw ${at} 4)
        break()
    endif()
    math(EXPR section "${section} + 40")
endforeach()
if(rsrc_raw STREQUAL "" OR rsrc_raw EQUAL 0)
    message(FATAL_ERROR "pe_resource_stamp.cmake: '${FILE}' has no .rsrc section")
endif()

# CMake cannot write arbitrary bytes; printf and dd can, NUL bytes included.
set(octal "")
foreach(shift 0 8 16 24)
    math(EXPR byte "(${STAMP} >> ${shift}) & 255")
    math(EXPR high "${byte} / 64")
    math(EXPR mid "(${byte} / 8) % 8")
    math(EXPR low "${byte} % 8")
    string(APPEND octal "\\${high}${mid}${low}")
endforeach()
math(EXPR stamp_offset "${rsrc_raw} + 4")
execute_process(
    COMMAND sh -c "printf '${octal}' | dd of=\"$0\" bs=1 seek=${stamp_offset} conv=notrunc status=none"
            "${FILE}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pe_resource_stamp.cmake: could not write the stamp into '${FILE}'")
endif()
