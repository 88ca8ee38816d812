# cmake -DSOURCE=FILE -DTARGET=FILE -P update_settings_copy.cmake
# Keeps TARGET, the settings file beside the built programs, as the user left it: it is made from
# SOURCE where there is none, and brought up to date only while it is still what the build put
# there (the hidden copy beside it remembers that); a copy the user edited is never replaced.
get_filename_component(dir "${TARGET}" DIRECTORY)
get_filename_component(name "${TARGET}" NAME)
set(shipped "${dir}/.${name}.shipped")

if(EXISTS "${TARGET}" AND EXISTS "${shipped}")
  file(SHA256 "${TARGET}" now)
  file(SHA256 "${shipped}" built)
  if(NOT now STREQUAL built)
    return()
  endif()
elseif(EXISTS "${TARGET}")
  file(SHA256 "${TARGET}" now)
  file(SHA256 "${SOURCE}" new)
  if(NOT now STREQUAL new)
    message(STATUS "${TARGET} differs from ${SOURCE} and is kept as it is")
    return()
  endif()
endif()
configure_file("${SOURCE}" "${TARGET}" COPYONLY)
configure_file("${SOURCE}" "${shipped}" COPYONLY)
