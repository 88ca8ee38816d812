# cmake -DSOURCE=FILE -DTARGET=FILE -P copy_if_missing.cmake
# Copies SOURCE to TARGET only when TARGET does not exist, so that a copy the user edited stays.
if(NOT EXISTS "${TARGET}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
endif()
