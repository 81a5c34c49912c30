# cmake -DSCRIPT=<pe_resource_stamp.cmake> -DFIXTURE=<zero_stamp.exe> -DWORK_DIR=<dir>
#       -P pe_resource_stamp_test.cmake
#
# Stamps a copy of a program whose resource directory stamp is 0, with SOURCE_DATE_EPOCH at
# 2020-01-07 14:03:10 UTC, and checks that exactly those four bytes became that moment's DOS
# stamp, 0x50277065. Then checks that a file without a resource section is refused.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(copy ${WORK_DIR}/program.exe)
file(COPY_FILE ${FIXTURE} ${copy})
set(ENV{SOURCE_DATE_EPOCH} 1578405790)
execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${copy} -P ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pe_resource_stamp.cmake failed: ${result}")
endif()

file(READ ${FIXTURE} before HEX)
file(READ ${copy} after HEX)
string(LENGTH "${before}" length)
set(changed "")
math(EXPR last "${length} / 2 - 1")
foreach(offset RANGE 0 ${last})
    math(EXPR at "${offset} * 2")
    string(SUBSTRING "${before}" ${at} 2 old)
    string(SUBSTRING "${after}" ${at} 2 new)
    if(NOT old STREQUAL new)
        list(APPEND changed "${offset}:${new}")
    endif()
endforeach()
list(LENGTH changed count)
if(NOT count EQUAL 4)
    message(FATAL_ERROR "expected 4 changed bytes, got: ${changed}")
endif()
set(values "")
foreach(entry ${changed})
    string(REGEX REPLACE "^[0-9]+:" "" byte "${entry}")
    string(APPEND values "${byte}")
endforeach()
if(NOT values STREQUAL "65702750")
    message(FATAL_ERROR "stamp bytes are ${values}, expected 65702750 (DOS 2020-01-07 14:03:10)")
endif()

file(WRITE ${WORK_DIR}/not_pe.exe "plain text, no headers")
execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${WORK_DIR}/not_pe.exe -P ${SCRIPT}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "a file that is not PE was stamped without complaint")
endif()
