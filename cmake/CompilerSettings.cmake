if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  message(FATAL_ERROR
    "g++ ${CMAKE_CXX_COMPILER_VERSION} miscompiles coroutines: it frees temporaries inside a "
    "co_await twice and runs the skipped operand of && and ?:. Use Clang 19: run scripts/setup, "
    "then configure an empty build directory without choosing a compiler.")
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR
    "Clang ${CMAKE_CXX_COMPILER_VERSION} cannot see the standard library's std::expected. "
    "Use Clang 19, which scripts/setup installs.")
endif()

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

add_compile_options(-ffunction-sections -fdata-sections -fstack-protector-strong)
add_link_options(LINKER:--gc-sections LINKER:--as-needed LINKER:-z,relro LINKER:-z,now)

include(CheckLinkerFlag)
check_linker_flag(CXX LINKER:-z,pack-relative-relocs CORVENNA_HAVE_RELR)
if(CORVENNA_HAVE_RELR)
  add_link_options(LINKER:-z,pack-relative-relocs)
endif()
check_linker_flag(CXX -fuse-ld=lld CORVENNA_HAVE_LLD)
if(CORVENNA_HAVE_LLD)
  # Kept together, the libraries' hundreds of static initialisers touch a few pages instead of 5 MB.
  add_link_options(-fuse-ld=lld LINKER:-z,keep-text-section-prefix)
endif()

if(CORVENNA_SANITIZERS)
  add_compile_options(
    -fsanitize=${CORVENNA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CORVENNA_SANITIZERS})
  # gRPC's headers keep whatever status code a node sends in a plain enum. The vptr check needs a
  # pipe, and reports falsely when a test has used up the descriptors.
  add_compile_options(-fno-sanitize=enum,vptr)
  # A recycled coroutine frame would hide its use after free.
  add_compile_definitions(BOOST_ASIO_DISABLE_AWAITABLE_FRAME_RECYCLING _GLIBCXX_ASSERTIONS)
endif()

if(CORVENNA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Builds tests/<tool>.supp into every program, so that it holds however the program is started.
function(corvenna_suppress tool)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS tests/${tool}.supp)
  file(READ tests/${tool}.supp rules)
  file(CONFIGURE OUTPUT ${tool}_suppressions.cc CONTENT
    "extern \"C\" const char* __@tool@_default_suppressions() { return R\"(@rules@)\"; }\n")
  add_library(${tool}_suppressions OBJECT ${PROJECT_BINARY_DIR}/${tool}_suppressions.cc)
  link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${tool}_suppressions>)
endfunction()

if(CORVENNA_SANITIZERS MATCHES "thread")
  corvenna_suppress(tsan)
elseif(CORVENNA_SANITIZERS MATCHES "address")
  corvenna_suppress(lsan)
endif()
