# Shared build rules: every target of the tree goes through these functions so that
# warnings, sanitizers and test settings are the same everywhere.

set(ZENDALO_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZENDALO_WARNINGS -Wshadow=local)
endif()
if(ZENDALO_WERROR)
  list(APPEND ZENDALO_WARNINGS -Werror)
endif()

set(ZENDALO_SANITIZE_FLAGS "")
if(ZENDALO_SANITIZE)
  set(ZENDALO_SANITIZE_FLAGS -fsanitize=${ZENDALO_SANITIZE} -fno-omit-frame-pointer)
  if(ZENDALO_SANITIZE MATCHES "undefined")
    # Without the null and alignment checks: they guard every member access of a debug build, and
    # their records (a source place each, in the object's shared data, one copy per object that
    # uses an inline function) made up most of every test program's size. AddressSanitizer still
    # stops at a null dereference; x86 reads misaligned data.
    list(APPEND ZENDALO_SANITIZE_FLAGS -fno-sanitize-recover=undefined -fno-sanitize=null,alignment)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # clang 14 cannot emit the indirect-call check's data for coroutine frames ("Cannot represent
      # a difference across sections"); every other check stays on.
      list(APPEND ZENDALO_SANITIZE_FLAGS -fno-sanitize=function)
    endif()
  endif()
  # clang 14 cannot emit the function-type check of coroutines under fuzzing coverage
  # ("Cannot represent a difference across sections"); the other undefined-behaviour checks stay.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND ZENDALO_SANITIZE MATCHES "fuzzer")
    list(APPEND ZENDALO_SANITIZE_FLAGS -fno-sanitize=function)
  endif()
  add_compile_options(${ZENDALO_SANITIZE_FLAGS})
  add_link_options(${ZENDALO_SANITIZE_FLAGS})
  # Each sanitized test program links most of the tree: position-dependent executables drop
  # about a quarter of their size in relocations, and compressed debug sections another sixth,
  # which keeps a full test build within a developer's and CI's disk. ThreadSanitizer needs a
  # position-independent program, so it keeps one.
  if(NOT ZENDALO_SANITIZE MATCHES "thread")
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
  endif()
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# Folder with the built-in resources, used by tests and by the game when run from the build tree.
set(ZENDALO_RESOURCES_DIR "${PROJECT_SOURCE_DIR}/resources")
set(ZENDALO_TEST_DATA_DIR "${PROJECT_BINARY_DIR}/test-data")

function(zendalo_target_defaults target)
  target_compile_options(${target} PRIVATE ${ZENDALO_WARNINGS})
  target_compile_definitions(${target} PUBLIC
    ZENDALO_RESOURCES_DIR="${ZENDALO_RESOURCES_DIR}"
    $<$<BOOL:${ZENDALO_DEV_BUILD}>:ZENDALO_DEV_BUILD=1>)
endfunction()

# zendalo_add_library(<name> [SOURCES files...] [DEPS libs...] [PRIVATE_DEPS libs...] [PART_OF aggregate])
# Without SOURCES, every .cpp under the calling folder is compiled. Includes are rooted at the
# project folder: #include "engine/core/Event.h". PART_OF adds the library to an aggregate target
# (for example "foundation") that links all the libraries of one subsystem folder.
function(zendalo_add_library name)
  cmake_parse_arguments(ARG "" "PART_OF" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_PART_OF)
    set_property(GLOBAL APPEND PROPERTY ZENDALO_PARTS_${ARG_PART_OF} ${name})
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    zendalo_target_defaults(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zendalo_add_test(<name> SOURCES files... [DEPS libs...] [LABELS labels...] [TIMEOUT seconds])
# A GoogleTest program; each test case becomes one CTest test, found when ctest runs.
function(zendalo_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ZENDALO_TSAN_BUILD AND NOT "tsan" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock test_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  zendalo_target_defaults(${name})
  file(MAKE_DIRECTORY "${ZENDALO_TEST_DATA_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
  # The environment (dummy SDL drivers, the test-data folder) is set by test_main itself, so a
  # test binary started by hand behaves as under ctest.
endfunction()

# zendalo_add_bench(<name> SOURCES files... [DEPS libs...])
# A Google Benchmark program. CTest runs it once, briefly, so that every benchmark is known to
# work; real figures come from the release build (cmake --preset bench).
function(zendalo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  zendalo_target_defaults(${name})
  if(ZENDALO_BUILD_TESTS AND NOT ZENDALO_TSAN_BUILD)
    add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.001)
    set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 600
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;XDG_DATA_HOME=${ZENDALO_TEST_DATA_DIR};ZENDALO_BENCH_SMOKE=1")
  endif()
endfunction()

# zendalo_add_fuzz(<name> SOURCES files... [DEPS libs...] [CORPUS dir] [RUNS n])
# A fuzz target (defines LLVMFuzzerTestOneInput). Always built as a bounded, seeded mutation run
# that CTest executes; with clang it is also built as a libFuzzer program.
function(zendalo_add_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND ZENDALO_SANITIZE MATCHES "fuzzer")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    zendalo_target_defaults(${name})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all ${name})
    file(APPEND "${PROJECT_BINARY_DIR}/fuzzers.txt" "${name}|${CMAKE_CURRENT_BINARY_DIR}/${name}|${ARG_CORPUS}\n")
  else()
    add_executable(${name}_seeded ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/fuzz/support/SeededDriver.cpp")
    target_link_libraries(${name}_seeded PRIVATE ${ARG_DEPS})
    target_include_directories(${name}_seeded PRIVATE "${PROJECT_SOURCE_DIR}")
    zendalo_target_defaults(${name}_seeded)
    if(ZENDALO_BUILD_TESTS AND NOT ZENDALO_TSAN_BUILD)
      add_test(NAME fuzz.${name} COMMAND ${name}_seeded "${ARG_CORPUS}" ${ARG_RUNS})
      set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
    endif()
  endif()
endfunction()

# Subfolders of tests/, bench/ and fuzz/ join once they have a CMakeLists.txt.
function(zendalo_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# zendalo_add_aggregate(<name>): a target that links every library declared PART_OF <name> in the
# subfolders of the calling folder.
function(zendalo_add_aggregate name)
  zendalo_add_subfolders()
  get_property(parts GLOBAL PROPERTY ZENDALO_PARTS_${name})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${parts})
endfunction()
