# Shared build helpers: one precompiled header for Qt, one static library per
# layer or subsystem, sources picked up from the folder.
add_library(hengtu_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(hengtu_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_precompile_headers(hengtu_pch PUBLIC ${CMAKE_SOURCE_DIR}/cmake/pch.h)
set_target_properties(hengtu_pch PROPERTIES AUTOMOC OFF)

# hengtu_folder_library(name [NO_UNITY] DEPS ...): every .cpp of the calling
# folder, compiled several to a batch so the Qt headers are read once per batch.
function(hengtu_folder_library name)
  cmake_parse_arguments(A "NO_UNITY" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  if(NOT A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS} Qt6::Widgets Qt6::Sql)
  target_precompile_headers(${name} REUSE_FROM hengtu_pch)
endfunction()

# The tst_*.cpp (plain), dbt_*.cpp (database) and bench_*.cpp files of the
# calling folder make one program, tests_<folder>, whose first argument names
# the file to run; a program per file spent most of the build on its own moc,
# Qt headers and link. Each test file is still its own test: database tests
# run twice, on SQLite and on PostgreSQL when the test environment names a
# server (they report "skipped" otherwise). Benches are built, never run by ctest.
# Files of one folder share a program: a file keeps its helpers in an anonymous
# namespace, or two files' helpers of one name would be merged at link time.
function(hengtu_folder_tests)
  file(GLOB plain CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB dbt CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dbt_*.cpp)
  file(GLOB bench CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
  if(NOT plain AND NOT dbt AND NOT bench)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(exe tests_${folder})
  add_executable(${exe} ${plain} ${dbt} ${bench})
  target_link_libraries(${exe} PRIVATE hengtu_testsupport)
  target_precompile_headers(${exe} REUSE_FROM hengtu_pch)
  set(env "QT_QPA_PLATFORM=offscreen;HENGTU_SOURCE_DIR=${CMAKE_SOURCE_DIR};HENGTU_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LANG=C.UTF-8")
  if(HENGTU_SANITIZE)
    # Leaks are not looked for: the toolkit keeps its own allocations to the end.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"
                    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  foreach(src IN LISTS plain)
    get_filename_component(name ${src} NAME_WE)
    add_test(NAME ${name} COMMAND ${exe} ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endforeach()
  foreach(src IN LISTS dbt)
    get_filename_component(name ${src} NAME_WE)
    add_test(NAME ${name}_sqlite COMMAND ${exe} ${name})
    set_tests_properties(${name}_sqlite PROPERTIES ENVIRONMENT "${env};HENGTU_TEST_BACKEND=sqlite")
    add_test(NAME ${name}_pg COMMAND ${exe} ${name})
    set_tests_properties(${name}_pg PROPERTIES ENVIRONMENT "${env};HENGTU_TEST_BACKEND=pg" SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
