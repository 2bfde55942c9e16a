# Run by `cmake --install`: writes the systemd service with the folder the
# program is installed to (the --prefix given to the install, not the one
# the build was configured with). Expects BREVANTH_SOURCE_DIR.
set(BREVANTH_DIR "${CMAKE_INSTALL_PREFIX}")
set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/systemd/brevanth-export.service")
message(STATUS "Installing: ${unit}")
configure_file("${BREVANTH_SOURCE_DIR}/deploy/systemd/brevanth-export.service.in" "${unit}" @ONLY)
