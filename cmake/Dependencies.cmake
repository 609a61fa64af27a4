# Every outside library the game builds on, found once for the whole tree.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)

find_package(nlohmann_json 3.10 REQUIRED CONFIG)
find_package(cereal REQUIRED CONFIG)

if(ZENDALO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZENDALO_BUILD_TESTS OR ZENDALO_BUILD_BENCH)
  # Debian builds cpp-httplib as a shared library with TLS and compression on; the header must see
  # the same switches, so both come from its pkg-config file.
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  if(NOT TARGET httplib::httplib)
    add_library(httplib::httplib INTERFACE IMPORTED)
    target_link_libraries(httplib::httplib INTERFACE PkgConfig::CPP_HTTPLIB)
  endif()
endif()
if(ZENDALO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
