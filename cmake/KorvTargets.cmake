# korv_add_test(<name> SOURCES <files...> LIBS <targets...> [ENVIRONMENT <VAR=value...>])
# A GoogleTest executable whose cases CTest discovers one by one. Tests run headless: SDL draws
# off screen, OpenAL mixes into its null device, and sanitizer findings fail the run.
function(korv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  set(environment
    SDL_VIDEODRIVER=offscreen
    ALSOFT_DRIVERS=null
    # llvmpipe draws on the calling thread: its worker threads, still running at exit, could crash
    # the leak checker's stop-the-world pass.
    LP_NUM_THREADS=0
    # Likewise Mesa's shader-cache writer thread, busy at exit after new shaders were compiled.
    MESA_SHADER_CACHE_DISABLE=true
    KORV_TEST_BIN=${KORV_OUTPUT_DIR}
    KORV_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    KORV_DOCUMENTS_DIR=${PROJECT_BINARY_DIR}/tests/documents
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ${ARG_ENVIRONMENT})  # a test's own entries come last and win
  # Discovered tests cannot take a list-valued ENVIRONMENT property (the generated files split it
  # into separate properties), so every run, discovery included, starts through `cmake -E env`.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${environment}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT 300)
endfunction()

# korv_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(korv_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
