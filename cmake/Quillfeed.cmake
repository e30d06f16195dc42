# Build helpers shared by every folder: one static library per folder of src/,
# one GoogleTest binary per folder of tests/.

set(QUILLFEED_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
# The fuzz targets build with clang, which spells the local-shadowing warning differently.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUILLFEED_WARNINGS -Wshadow=local)
else()
  list(APPEND QUILLFEED_WARNINGS -Wshadow-uncaptured-local)
endif()
if(QUILLFEED_WERROR)
  list(APPEND QUILLFEED_WARNINGS -Werror)
endif()

# The sanitizer build (make test-asan): every finding ends the process that met it. Its settings
# are compiled into each executable (see sanitizers/SanitizerDefaults.cpp), so they hold however a
# test or a child process is started.
set(QUILLFEED_TEST_TIMEOUT 120)
if(QUILLFEED_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_library(quillfeed_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizers/SanitizerDefaults.cpp)
  set(QUILLFEED_TEST_TIMEOUT 600)
endif()

# Links the sanitizer settings into an executable of the sanitizer build.
function(quillfeed_executable_defaults name)
  if(QUILLFEED_SANITIZE)
    target_link_libraries(${name} PRIVATE quillfeed_sanitizer_defaults)
  endif()
endfunction()

# Sources of the calling folder and of its subfolders: a folder split by role into subfolders
# whose classes depend on each other stays one library (and one test binary). A subfolder with a
# CMakeLists.txt of its own is a library of its own and is left out.
function(quillfeed_glob_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# quillfeed_library(<name> DEPS <targets...>)
# Builds every source file of the calling folder (subfolders included) into the static library
# <name>. A folder with no sources yet stands as an interface library carrying its dependencies.
function(quillfeed_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quillfeed_glob_sources(sources)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${QUILLFEED_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# quillfeed_test(<name> [TIMEOUT <seconds>] DEPS <targets...>)
# One GoogleTest binary from the calling folder's sources (subfolders included); every case
# becomes a CTest test, with the suite's time limit unless the binary's cases need more.
function(quillfeed_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT OR ARG_TIMEOUT LESS QUILLFEED_TEST_TIMEOUT)
    set(ARG_TIMEOUT ${QUILLFEED_TEST_TIMEOUT})
  endif()
  quillfeed_glob_sources(sources)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QUILLFEED_WARNINGS})
  target_link_libraries(${name} PRIVATE quillfeed_test_support ${ARG_DEPS})
  quillfeed_executable_defaults(${name})
  # The test environment (offscreen platform, web engine flags, bundle and fixture folders)
  # is set by the shared test main, so a binary run by hand behaves as under CTest.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Adds every direct subfolder (recursively) of the calling folder that has its own CMakeLists.txt.
function(quillfeed_add_subfolders)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
