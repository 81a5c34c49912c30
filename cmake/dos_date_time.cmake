# velmora_dos_date_time(STAMP_VAR TEXT_VAR): the DOS date-time of this moment in UTC, as a hex
# number, and the same moment as readable text. string(TIMESTAMP) honours SOURCE_DATE_EPOCH, so
# the same sources and epoch give the same stamp on every machine. DOS date-times cover 1980 to
# 2107 only; outside that the stamp is 0, which the readers treat as "no stamp".
function(velmora_dos_date_time stamp_var text_var)
    foreach(part year:%Y month:%m day:%d hour:%H minute:%M second:%S)
        string(REPLACE ":" ";" part "${part}")
        list(GET part 0 name)
        list(GET part 1 format)
        string(TIMESTAMP ${name} "${format}" UTC)
    endforeach()
    string(TIMESTAMP text "%Y-%m-%d %H:%M:%S UTC" UTC)
    if(year LESS 1980 OR year GREATER 2107)
        set(stamp 0x0)
    else()
        math(EXPR stamp "((${year} - 1980) << 25) | (${month} << 21) | (${day} << 16) \
                         | (${hour} << 11) | (${minute} << 5) | (${second} / 2)"
             OUTPUT_FORMAT HEXADECIMAL)
    endif()
    set(${stamp_var} ${stamp} PARENT_SCOPE)
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()
