# The build's copy of the example settings: made where none is, brought up to date while it is
# untouched, and left alone once the user edited it.
set(dir "${WORK_DIR}/update_settings_copy")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
set(SOURCE "${dir}/example.ini")
set(TARGET "${dir}/Talvoren.ini")

function(expect_target text why)
  file(READ "${TARGET}" got)
  if(NOT got STREQUAL text)
    message(FATAL_ERROR "${why}: '${got}'")
  endif()
endfunction()

file(WRITE "${SOURCE}" "STARTMSG=eins\n")
include("${SCRIPT}")
expect_target("STARTMSG=eins\n" "no copy where none was")

file(WRITE "${SOURCE}" "STARTMSG=zwei\n")
include("${SCRIPT}")
expect_target("STARTMSG=zwei\n" "an untouched copy was not brought up to date")

file(WRITE "${TARGET}" "STARTMSG=vom Benutzer\n")
file(WRITE "${SOURCE}" "STARTMSG=drei\n")
include("${SCRIPT}")
expect_target("STARTMSG=vom Benutzer\n" "the edited copy was replaced")

# A copy from before the build remembered what it made is kept unless it is the new one.
file(REMOVE "${dir}/.Talvoren.ini.shipped")
include("${SCRIPT}")
expect_target("STARTMSG=vom Benutzer\n" "an unknown copy was replaced")
file(REMOVE_RECURSE "${dir}")
