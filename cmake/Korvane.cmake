# Shared build settings and the helpers every folder uses: one library per folder,
# its tests in tests/ and its benchmarks in bench/.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
# Line tables are enough for backtraces and profiles; full debug information in every test
# program made one build take over 50 GB of a disk that other work shares.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_C_FLAGS_ASAN "-O1 -g1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined")
set(CMAKE_CXX_FLAGS_ASAN "${CMAKE_C_FLAGS_ASAN}")
set(CMAKE_EXE_LINKER_FLAGS_ASAN "-fsanitize=address,undefined")
set(CMAKE_SHARED_LINKER_FLAGS_ASAN "-fsanitize=address,undefined")
set(CMAKE_MODULE_LINKER_FLAGS_ASAN "-fsanitize=address,undefined")

find_program(KV_CCACHE ccache)
if(KV_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${KV_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KV_CCACHE})
endif()

add_compile_options(-Wall -Wextra)

# Shared libraries resolve every symbol at link time, except in sanitizer builds: clang's
# sanitizer runtimes live in the executables, so there their symbols are resolved at load time.
string(TOLOWER "${CMAKE_BUILD_TYPE}" kv_build_type)
if(KV_FUZZ OR kv_build_type STREQUAL "asan")
    set(KV_NO_UNDEFINED "")
else()
    set(KV_NO_UNDEFINED -Wl,--no-undefined)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# Programs find the suite's shared libraries in their own folder.
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")

set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Multimedia Network)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)

enable_testing()
include(GoogleTest)

# Target name of the current folder: "shared/services/xml" -> "shared_services_xml".
function(kv_folder_target out)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" name "${rel}")
    set(${out} ${name} PARENT_SCOPE)
endfunction()

# Adds tests/ and bench/ of the current folder when they exist.
macro(kv_add_test_folders)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
        add_subdirectory(tests)
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/CMakeLists.txt)
        add_subdirectory(bench)
    endif()
endmacro()

# kv_library(SOURCES ... [DEPS public deps] [PRIVATE_DEPS ...] [SHARED <Name>]): the folder's
# static library, or with SHARED the shared library lib<Name>.so in build/bin: for a layer that
# keeps state of the process (message boxes, the registry's cache, dialog drivers), so that the
# programs and every module they load share one copy of it.
function(kv_library)
    cmake_parse_arguments(A "" "SHARED" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    kv_folder_target(name)
    if(A_SHARED)
        add_library(${name} SHARED ${A_SOURCES})
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_SHARED})
        target_link_options(${name} PRIVATE ${KV_NO_UNDEFINED})
    else()
        add_library(${name} STATIC ${A_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# kv_tests(SOURCES ... DEPS ... [LOCK name]): one test executable for the folder above tests/. Its
# main (testing/TestMain.cpp) runs Qt headless and finds the suite's libraries in build/bin. Tests
# of executables naming the same LOCK never run at the same time (a program that runs once per user).
function(kv_tests)
    cmake_parse_arguments(A "" "LOCK" "SOURCES;DEPS" ${ARGN})
    get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${parent})
    string(REPLACE "/" "_" name "${rel}")
    add_executable(${name}_tests ${A_SOURCES})
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${A_DEPS} testing_main GTest::gtest GTest::gmock)
    target_compile_definitions(${name}_tests PRIVATE
        KV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
        KV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set(properties)
    if(A_LOCK)
        set(properties PROPERTIES RESOURCE_LOCK ${A_LOCK})
    endif()
    gtest_discover_tests(${name}_tests
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        ${properties})
endfunction()

# kv_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program, built but not run by the tests.
function(kv_bench)
    cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# kv_version_resource(TARGET LANGUAGE hhhh CODEPAGE hhhh STRINGS Name=Text ...): the program's
# version resource (one translation and its strings), registered before main runs.
function(kv_version_resource target)
    cmake_parse_arguments(A "" "LANGUAGE;CODEPAGE" "STRINGS" ${ARGN})
    string(TOLOWER "${A_LANGUAGE}${A_CODEPAGE}" key)
    set(entries "")
    foreach(entry IN LISTS A_STRINGS)
        string(FIND "${entry}" "=" at)
        string(SUBSTRING "${entry}" 0 ${at} name)
        math(EXPR from "${at} + 1")
        string(SUBSTRING "${entry}" ${from} -1 text)
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        string(APPEND entries "     {\"${key}\\\\${name}\", \"${text}\"},\n")
    endforeach()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
    string(CONCAT content
        "// Written by the build: the version resource of ${target}.\n"
        "#include \"platform/system/VersionResource.h\"\n\n"
        "namespace {\n"
        "const TVersionResource Resource{{{0x${A_LANGUAGE}, 0x${A_CODEPAGE}}},\n    {\n${entries}    }};\n"
        "const bool Registered = (SetOwnVersionResource(&Resource), true);\n"
        "} // namespace\n")
    # Written only when it changes: the file is an input of the configure step, and a new time on
    # it would run the target's moc again on every configure.
    set(old "")
    if(EXISTS ${source}.in)
        file(READ ${source}.in old)
    endif()
    if(NOT old STREQUAL content)
        file(WRITE ${source}.in "${content}")
    endif()
    configure_file(${source}.in ${source} COPYONLY)
    target_sources(${target} PRIVATE ${source})
    target_link_libraries(${target} PRIVATE platform_system)
endfunction()
