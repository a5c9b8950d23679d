# Small helpers so that each module's CMakeLists.txt stays a few lines long.

# tess_add_subdirectories(): adds every direct subfolder that has a CMakeLists.txt, so a new
# module or test folder needs no edit here.
function(tess_add_subdirectories)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# tess_module(NAME <target> DEPS <libs...>): an object library of every .cpp in this folder.
# Modules register types with static initialisers; object libraries put every object file into
# the program that links them directly, so no registration is dropped by the linker and no module
# is linked twice. Programs therefore list every module they use (tess_link_modules).
function(tess_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${M_NAME} OBJECT ${sources})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  target_compile_definitions(${M_NAME} PUBLIC TESS_CONTENT_DIR="${TESS_CONTENT_DIR}")
  set_property(GLOBAL APPEND PROPERTY TESS_ENGINE_MODULES ${M_NAME})
endfunction()

function(tess_link_modules target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# tess_test(NAME <exe> LIBS <libs...>): one GoogleTest executable of every .cpp in this folder.
function(tess_test)
  cmake_parse_arguments(T "" "NAME" "LIBS;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${T_NAME} ${sources} ${T_EXTRA})
  # The game library may use any engine module, so its tests link all of them.
  if("tessaryn_game" IN_LIST T_LIBS)
    get_property(engine_modules GLOBAL PROPERTY TESS_ENGINE_MODULES)
    list(APPEND T_LIBS ${engine_modules})
    list(REMOVE_DUPLICATES T_LIBS)
  endif()
  target_link_libraries(${T_NAME} PRIVATE tess_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  tess_link_modules(${T_NAME} ${T_LIBS})
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
