# Runs the program once with arguments and checks its exit status and both streams:
#   cmake -DPROGRAM=... -DWORK=<dir> -DARGS=<arguments joined by |> -DSTATUS=<n>
#         [-DSTDOUT=<regex>] [-DSTDERR=<regex>] -P this
# A stream with a regular expression must match it; a stream without one must be empty.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${arguments}
  WORKING_DIRECTORY ${WORK}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)

set(failed "")
if(NOT status STREQUAL STATUS)
  string(APPEND failed "exit status ${status}, expected ${STATUS}\n")
endif()
foreach(stream out err)
  string(TOUPPER "STD${stream}" want)
  if(DEFINED ${want} AND NOT "${${want}}" STREQUAL "")
    if(NOT "${${stream}}" MATCHES "${${want}}")
      string(APPEND failed "std${stream} does not match \"${${want}}\":\n${${stream}}\n")
    endif()
  elseif(NOT "${${stream}}" STREQUAL "")
    string(APPEND failed "std${stream} is not empty:\n${${stream}}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "cvsim ${arguments}:\n${failed}")
endif()
