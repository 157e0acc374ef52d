# cmake -DSRC=<shipped file> -DDST=<program folder file> -P place_if_missing.cmake
# A database, settings file or print template in the program folder is the seller's: a rebuild puts
# the shipped one there only when none is there yet (the program brings an older
# database's layout up to date itself). The copy is renamed into place, so a stopped
# build never leaves a half-written file where the program looks for it.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}.new")
  file(RENAME "${DST}.new" "${DST}")
endif()
