# Cuts the icon font down to the glyphs the symbol table names, so the app embeds and loads a
# few kilobytes instead of the whole set (the font is read, and its character map built, at
# start-up). Run as a build step:
#   cmake -DFONT=in.ttf -DSYMBOLS=symbols.json -DOUT=out.ttf -DSUBSET=pyftsubset -P SubsetIconFont.cmake
file(READ "${SYMBOLS}" table)
string(REGEX MATCHALL "\"code\"[ \t]*:[ \t]*\"[0-9A-Fa-f]+\"" entries "${table}")
set(codes "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\"([0-9A-Fa-f]+)\"$" "U+\\1" code "${entry}")
  list(APPEND codes "${code}")
endforeach()
list(REMOVE_DUPLICATES codes)
list(SORT codes)
if(NOT codes)
  message(FATAL_ERROR "No code points found in ${SYMBOLS}")
endif()
list(JOIN codes "," unicodes)
execute_process(
  COMMAND "${SUBSET}" "${FONT}" "--unicodes=${unicodes}" "--output-file=${OUT}" --no-hinting
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Subsetting the icon font failed (${result}):\n${errors}")
endif()
