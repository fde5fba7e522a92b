# Every third-party library, found once and gathered into one interface target.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
# Box2D 2.4.1: Debian's source (third_party/box2d) built into the programs as a
# static library, so the solver's calls are direct and its assertions and stack
# guards are off; the same code and the same floating-point operations as the
# shared library (x86-64 SSE2, no fast maths), so results are bit-identical.
# -DQX_BUNDLED_BOX2D=OFF links the system's libbox2d instead.
option(QX_BUNDLED_BOX2D "Build the bundled Box2D 2.4.1 into the programs" ON)
if(QX_BUNDLED_BOX2D)
  file(GLOB_RECURSE QX_BOX2D_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/third_party/box2d/src/*.cpp)
  # The step profile's timer reads the clock a score of times per step for
  # figures nothing reads: a silent one stands in for it.
  list(FILTER QX_BOX2D_SOURCES EXCLUDE REGEX "/b2_timer\\.cpp$")
  list(APPEND QX_BOX2D_SOURCES ${CMAKE_SOURCE_DIR}/third_party/box2d-timer/b2_timer.cpp)
  add_library(qx_box2d STATIC ${QX_BOX2D_SOURCES})
  target_include_directories(qx_box2d SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/third_party/box2d/include)
  target_include_directories(qx_box2d PRIVATE ${CMAKE_SOURCE_DIR}/third_party/box2d/src)
  target_compile_options(qx_box2d PRIVATE -w -O3)
  # One translation unit: the compiler inlines across its files.
  set_target_properties(qx_box2d PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0 POSITION_INDEPENDENT_CODE OFF)
  add_library(box2d::box2d ALIAS qx_box2d)
else()
  find_package(box2d REQUIRED CONFIG)
endif()
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3 REQUIRED CONFIG)
find_package(CLI11 REQUIRED CONFIG)
find_package(Freetype REQUIRED)
find_package(OpenAL REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
# A real HTTP server for the tests of the HTTP client (and, later, the game server).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(qx_deps INTERFACE)
# libcurl is opened at run time, with the first request (engine/net/CurlLibrary):
# only its headers are used here.
target_include_directories(qx_deps SYSTEM INTERFACE /usr/include/stb ${OPENAL_INCLUDE_DIR} ${CURL_INCLUDE_DIRS})
target_link_libraries(qx_deps INTERFACE
  SDL2::SDL2 box2d::box2d glm::glm nlohmann_json::nlohmann_json
  Freetype::Freetype PkgConfig::HARFBUZZ ${OPENAL_LIBRARY} PkgConfig::SNDFILE
  PkgConfig::GLES PkgConfig::EGL ${CMAKE_DL_LIBS} PNG::PNG OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
target_compile_definitions(qx_deps INTERFACE GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)

if(QX_SANITIZE)
  target_compile_options(qx_deps INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(qx_deps INTERFACE -fsanitize=address,undefined)
endif()
if(QX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QX_FUZZ needs clang (the asan preset selects it)")
  endif()
endif()

# libFuzzer's coverage instrumentation, for the code the fuzz targets run: the
# engine and game objects and the targets themselves (only they link libFuzzer,
# bench/fuzz/CMakeLists.txt; the programs link the sanitizers' own stubs). Not
# for the tests: clang 14 fails to compile some of their coroutines with it
# ("Cannot represent a difference across sections"), and they are not fuzzed.
function(qx_fuzz_coverage target)
  if(QX_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
