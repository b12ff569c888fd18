# cmake -DDIR=<folder> -DOUT=<file> -P embed_texts.cmake
# Writes every *.txt of DIR, in name order, as a C++ raw string literal
# followed by a comma, for an array initialiser that includes OUT.
file(GLOB texts ${DIR}/*.txt)
list(SORT texts)
set(delimiter "v2text")
set(out "// Generated from ${DIR}; edit the .txt files there.\n")
foreach(path IN LISTS texts)
  file(READ ${path} text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} holds the literal's end marker )${delimiter}\"")
  endif()
  string(APPEND out "R\"${delimiter}(${text})${delimiter}\",\n")
endforeach()
file(WRITE ${OUT}.new "${out}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
