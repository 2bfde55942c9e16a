# `cmake --install` ends by writing the list of what it installed into the
# top of the build folder. After `sudo cmake --install`, root owns that list,
# and the next install by the account that owns the build folder (a staging
# install with DESTDIR, say) would fail to write it. The old list is removed
# first, which the folder's owner may do whoever owns the file, and written
# anew. Include it from the top-level CMakeLists.txt.
install(CODE "
  if(CMAKE_INSTALL_COMPONENT)
    set(brevanth_manifest \"install_manifest_\${CMAKE_INSTALL_COMPONENT}.txt\")
  else()
    set(brevanth_manifest install_manifest.txt)
  endif()
  file(REMOVE \"${CMAKE_BINARY_DIR}/\${brevanth_manifest}\")" ALL_COMPONENTS)
