# Shared build settings of the suite's libraries, programs and tests.

# Firebird client (object API in firebird/Interface.h).
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_LIBRARY fbclient REQUIRED)
add_library(Firebird::fbclient UNKNOWN IMPORTED)
set_target_properties(Firebird::fbclient PROPERTIES
  IMPORTED_LOCATION ${FIREBIRD_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})

# Libraries compile as unity builds: batches of source files compiled as one translation
# unit, which costs about a quarter of compiling them one by one (the Qt headers are parsed
# once per batch). So names at file scope (static functions, anonymous namespaces, file
# constants) must be unique within a library: give file-local helpers distinctive names.
function(brevant_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# brevant_test(name SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(brevant_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  brevant_target(${name})
  add_test(NAME ${name} COMMAND ${name})
  # Each test program has engine lock files of its own: a program a test kills while it holds
  # one of the engine's shared locks then stalls no other test.
  set(locks ${CMAKE_BINARY_DIR}/fblock/${name})
  file(MAKE_DIRECTORY ${locks})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BREVANT_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};BREVANT_BIN_DIR=${CMAKE_BINARY_DIR}/bin;FIREBIRD_LOCK=${locks}"
    TIMEOUT 600)
endfunction()
