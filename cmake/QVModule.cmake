# Shared build settings and the helpers every module uses.

function(qv_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
endfunction()

if(QV_SANITIZE)
  # Line tables are all the sanitizers' reports need; full debug information made every test program
  # about 400 MB, slowing links and filling disks.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# qv_add_module(<target> [DEPS <libs...>])
# Builds a static library from the module folder's sources; sources under linux/ are included.
function(qv_add_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/linux/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/linux/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  qv_target_defaults(${target})
endfunction()

# qv_add_tests(<target> [GUI] [FOLDER <dir>] [DEPS <libs...>] [ENVIRONMENT <VAR=value...>]
#              [PROPERTIES <name value...>])
# Builds the module's tests/ folder (or FOLDER) into one GoogleTest program and registers its cases
# with CTest, with the extra test PROPERTIES given. GUI tests get a QApplication (offscreen
# platform) and the gallery of windows (tests/support/Gallery.h); the others a QCoreApplication.
function(qv_add_tests target)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "FOLDER" "DEPS;ENVIRONMENT;PROPERTIES" ${ARGN})
  if(ARG_GUI)
    set(main QVTestMainGui)
    if(TARGET QVTestGallery)
      list(APPEND main QVTestGallery)
    endif()
  else()
    set(main QVTestMain)
  endif()
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.h)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${main} GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
  qv_target_defaults(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}" ${ARG_PROPERTIES})
endfunction()
