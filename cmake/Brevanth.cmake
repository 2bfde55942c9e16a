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
# and registers each test with CTest, each run in a process of its own, and
# the program once more run whole (test_FOLDER.whole, labels FOLDER and
# whole), so state one test leaves in the process that another meets fails
# the suite as well.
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
  # The longest single test of the suite: a high cost starts it first, so it
  # runs beside the others rather than after them.
  # The tables that cut every statement of the program's writers keep to a
  # server of their own and take minutes: they run in their own processes
  # only.
  add_test(NAME test_${folder}.whole COMMAND test_${folder} --gtest_brief=1
                                             "--gtest_filter=-*WriterCut*:SettingsGroupCut*")
  set_tests_properties(test_${folder}.whole PROPERTIES LABELS "${folder};whole" TIMEOUT 1800 COST 1000)
endfunction()
