# Installing (and so cpack) takes the build as it is: it never starts building, which would
# rewrite the files that running tests read.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# What an installation holds besides the programs (each program's own CMakeLists.txt installs
# it into bin/), and the Debian package made from it by cpack -G DEB.

install(FILES ${CMAKE_SOURCE_DIR}/data/Talvoren.ini ${CMAKE_SOURCE_DIR}/data/Talvoren.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/talvoren)
install(FILES ${CMAKE_SOURCE_DIR}/data/talvoren.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/talvoren.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/talvoren)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${doc_dir})

# Manual pages and the change log are installed compressed, without a time stamp.
set(packed_dir ${CMAKE_BINARY_DIR}/packed)
foreach(file talvoren.1 talvoren-cli.1 talvoren-gerber.1 changelog)
  add_custom_command(OUTPUT ${packed_dir}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packed_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${file} ${packed_dir}/${file}
    COMMAND gzip -9nf ${packed_dir}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${file} VERBATIM)
  list(APPEND packed_files ${packed_dir}/${file}.gz)
endforeach()
add_custom_target(talvoren_packed ALL DEPENDS ${packed_files})
install(FILES ${packed_dir}/talvoren.1.gz ${packed_dir}/talvoren-cli.1.gz
              ${packed_dir}/talvoren-gerber.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packed_dir}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvoren)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project maintains the package; data/changelog and data/copyright name the same contact.
set(CPACK_PACKAGE_CONTACT "Talvoren project <talvoren@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system's plugins and Qt's German texts are loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "prepare printed-circuit boards for a small CNC mill
Talvoren turns board artwork (BMP) and Excellon drill files into machine
jobs: drill-hole search, outline and centre-line vectorisation, line
scanning and grey-value milling. Jobs are optimised for short travel and
saved as HP-GL, DXF or G-code, printed, or sent to the machine over a
serial port. The user interface is German; talvoren-cli runs the same
steps without a window.")
include(CPack)
