# brevanth_library(NAME [DIR folder] [EXCLUDE files...] DEPS targets...)
# One static library per subsystem folder, made of every .cpp (and .c) below it,
# so that adding a source file never means editing a CMakeLists.txt.
function(brevanth_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${ARG_DIR}/${ex})
  endforeach()
  if(NOT sources)
    # A folder not yet written still gives a library, so the link graph stays the same.
    set(sources ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name}_lib STATIC ${sources})
  target_include_directories(${name}_lib PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_lib PUBLIC ${ARG_DEPS})
endfunction()

# brevanth_tests(FOLDER) builds tests/FOLDER/*.cpp into one GoogleTest program
# and registers each test with CTest.
function(brevanth_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(lib ${folder}_lib)
  if(folder STREQUAL "app")
    set(lib appcore_lib)
  endif()
  add_executable(test_${folder} ${sources})
  target_link_libraries(test_${folder} PRIVATE ${lib} testmain testsupport GTest::gtest GTest::gmock)
  # NO_PRETTY_VALUES: table cases are named by index, not by their bytes.
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES LABELS ${folder} TIMEOUT 300)
endfunction()
