# Runs one end-to-end golden case: cmake -DPROGRAM=... -DCASE=<case dir> -DWORK=<dir> -P this.
# With -DCOMPARE=<same_layout program> the outputs are compared by that program instead of byte
# for byte: the double program's records must be the expected ones but for their digits.
#
# A case folder holds:
#   answers            the console input
#   expected.console   standard output, byte for byte
#   expected.cv.out    "cv.out" after the run (CR LF records); when absent, the run must leave
#                      no "cv.out" file
#   expected.cv.set    "cv.set" after the run; when absent, the run must leave no "cv.set"
#   expected.status    the exit status (0 when absent)
#   expected.stderr    standard error, byte for byte (must be empty when absent)
#   expected.stderr.head  instead of expected.stderr: the first line of standard error (a
#                      fatal report, whose further diagnostic lines are not compared)
#   expected.change    a change from the frozen console program that an issue asked for, and
#                      why (make regress leaves the case out of its comparison)
#   no-cv.out          marker: start without "cv.out" (otherwise an empty one is made,
#                      unless the case brings its own "cv.out" with earlier contents)
#   NAME.directory     marker: a directory NAME in the work folder (a deck or a "cv.out"
#                      that is a directory)
# Every other file (the decks, an old "cv.out") is copied into a fresh work folder first.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB inputs LIST_DIRECTORIES false RELATIVE ${CASE} ${CASE}/*)
foreach(f ${inputs})
  if(f MATCHES "^(.+)\\.directory$")
    file(MAKE_DIRECTORY ${WORK}/${CMAKE_MATCH_1})
  elseif(NOT f MATCHES "^expected\\." AND NOT f STREQUAL "answers" AND NOT f STREQUAL "no-cv.out")
    file(COPY ${CASE}/${f} DESTINATION ${WORK})
  endif()
endforeach()
if(NOT EXISTS ${CASE}/no-cv.out AND NOT EXISTS ${WORK}/cv.out)
  file(TOUCH ${WORK}/cv.out)
endif()

execute_process(COMMAND ${PROGRAM}
  WORKING_DIRECTORY ${WORK}
  INPUT_FILE ${CASE}/answers
  OUTPUT_FILE ${WORK}/actual.console
  ERROR_FILE ${WORK}/actual.stderr
  RESULT_VARIABLE status)

set(failed "")
set(want_status 0)
if(EXISTS ${CASE}/expected.status)
  file(STRINGS ${CASE}/expected.status want_status LIMIT_COUNT 1)
endif()
if(NOT status STREQUAL want_status)
  string(APPEND failed "exit status ${status}, expected ${want_status}\n")
endif()

function(compare actual expected what)
  if(COMPARE)
    execute_process(COMMAND ${COMPARE} ${actual} ${expected}
      RESULT_VARIABLE differ OUTPUT_VARIABLE how)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${expected}
      RESULT_VARIABLE differ)
  endif()
  if(differ)
    set(failed "${failed}${what} differs: diff ${expected} ${actual}\n${how}" PARENT_SCOPE)
  endif()
endfunction()

compare(${WORK}/actual.console ${CASE}/expected.console "console")
if(EXISTS ${CASE}/expected.stderr)
  compare(${WORK}/actual.stderr ${CASE}/expected.stderr "standard error")
elseif(EXISTS ${CASE}/expected.stderr.head)
  file(STRINGS ${WORK}/actual.stderr got_head LIMIT_COUNT 1)
  file(STRINGS ${CASE}/expected.stderr.head want_head LIMIT_COUNT 1)
  if(NOT got_head STREQUAL want_head)
    string(APPEND failed "standard error begins \"${got_head}\", expected \"${want_head}\"\n")
  endif()
else()
  file(SIZE ${WORK}/actual.stderr err_size)
  if(NOT err_size EQUAL 0)
    file(READ ${WORK}/actual.stderr err_text)
    string(APPEND failed "unexpected standard error: ${err_text}\n")
  endif()
endif()
if(EXISTS ${CASE}/expected.cv.out)
  compare(${WORK}/cv.out ${CASE}/expected.cv.out "cv.out")
elseif(EXISTS ${WORK}/cv.out AND NOT IS_DIRECTORY ${WORK}/cv.out)
  string(APPEND failed "cv.out was created\n")
endif()
if(EXISTS ${CASE}/expected.cv.set)
  compare(${WORK}/cv.set ${CASE}/expected.cv.set "cv.set")
elseif(EXISTS ${WORK}/cv.set)
  string(APPEND failed "cv.set was created\n")
endif()

if(failed)
  message(FATAL_ERROR "golden case ${CASE}:\n${failed}")
endif()
