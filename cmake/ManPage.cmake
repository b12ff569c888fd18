# Turns a scdoc page into troff. With USAGE, the paragraph "@ENGINE_USAGE@"
# becomes that text file as it stands, at the left margin so that its 79
# columns fit an 80-column terminal.
#   cmake -DSCDOC=scdoc -DINPUT=x.1.scd -DOUTPUT=x.1 [-DUSAGE=usage.txt] -P ManPage.cmake
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${INPUT}" OUTPUT_VARIABLE page RESULT_VARIABLE failed
                ERROR_VARIABLE why)
if(failed)
  message(FATAL_ERROR "scdoc ${INPUT}: ${why}")
endif()
if(USAGE)
  file(STRINGS "${USAGE}" lines)
  set(block ".nf\n.in 0\n")
  foreach(line IN LISTS lines)
    string(REPLACE "\\" "\\e" line "${line}")
    string(REPLACE "-" "\\-" line "${line}")
    if(line MATCHES "^[.']")
      set(line "\\&${line}")
    endif()
    string(APPEND block "${line}\n")
  endforeach()
  string(APPEND block ".in\n.fi\n")
  string(FIND "${page}" "@ENGINE_USAGE@\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${INPUT} has no @ENGINE_USAGE@ paragraph")
  endif()
  string(REPLACE "@ENGINE_USAGE@\n" "${block}" page "${page}")
endif()
file(WRITE "${OUTPUT}" "${page}")
