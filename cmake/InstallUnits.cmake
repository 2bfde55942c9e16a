# Run by `cmake --install`: writes the systemd service with the folder the
# program is installed to (the --prefix given to the install, not the one
# the build was configured with). The list of what the install put there
# (install_manifest.txt) holds only the files installed by rule: the
# service and the files folder (a folder made by rule, holding nothing yet)
# are named in it too, so that it lists all of the install. Expects
# BREVANTH_SOURCE_DIR.
set(BREVANTH_DIR "${CMAKE_INSTALL_PREFIX}")
set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/systemd/brevanth-export.service")
message(STATUS "Installing: ${unit}")
configure_file("${BREVANTH_SOURCE_DIR}/deploy/systemd/brevanth-export.service.in" "${unit}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/systemd/brevanth-export.service"
     "${CMAKE_INSTALL_PREFIX}/files")
