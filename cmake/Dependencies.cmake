# Third-party libraries, found once for the whole tree. Only platform/ links the system libraries
# (SDL, GL, Bullet, FreeType, ffmpeg, backtraces); OpenAL, ALUT, Vorbis and nvtt are called directly.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

if(KORV_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KORV_BENCH)
  find_package(benchmark REQUIRED)
endif()
