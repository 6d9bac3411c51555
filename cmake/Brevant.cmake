# Shared build settings of the suite's libraries, programs and tests.

# Firebird client (object API in firebird/Interface.h).
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_LIBRARY fbclient REQUIRED)
add_library(Firebird::fbclient UNKNOWN IMPORTED)
set_target_properties(Firebird::fbclient PROPERTIES
  IMPORTED_LOCATION ${FIREBIRD_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})

# Precompiled Qt headers: built once in brevant_pch and reused by every target.
set(BREVANT_PCH_HEADERS
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>)
file(WRITE ${CMAKE_BINARY_DIR}/brevant_pch.cpp "// precompiled Qt headers\n")
add_library(brevant_pch STATIC ${CMAKE_BINARY_DIR}/brevant_pch.cpp)
target_link_libraries(brevant_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
target_compile_options(brevant_pch PRIVATE -Wall -Wextra -Wno-unused-parameter)
target_precompile_headers(brevant_pch PRIVATE ${BREVANT_PCH_HEADERS})

function(brevant_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_precompile_headers(${target} REUSE_FROM brevant_pch)
endfunction()

# brevant_test(name SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(brevant_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  brevant_target(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BREVANT_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};BREVANT_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 600)
endfunction()
