set(CORVENNA_WARNINGS
  -Wall -Wextra -Wshadow -Wimplicit-fallthrough -Wno-missing-field-initializers -Werror)

# Applies the project's warnings to `target` and precompiles the heavy headers that nearly every
# file includes, with any further ones given.
function(corvenna_configure target)
  target_compile_options(${target} PRIVATE ${CORVENNA_WARNINGS})
  target_precompile_headers(${target} PRIVATE
    <boost/asio.hpp> <fmt/format.h> <nlohmann/json.hpp> ${ARGN})
endfunction()

# Sets `variable` to every source beneath `folder`, but for a program's main.cc.
function(corvenna_sources variable folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cc$")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# corvenna_library(<name> [FOLDER <folder>] [PUBLIC <lib>...] [PRIVATE <lib>...] [PRECOMPILE <header>...])
# One folder, the current one by default, as one static library.
function(corvenna_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "PUBLIC;PRIVATE;PRECOMPILE")
  corvenna_sources(sources "${arg_FOLDER}")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  corvenna_configure(${name} ${arg_PRECOMPILE})
endfunction()

# What a user runs, as opposed to the tests.
add_custom_target(programs)

# The current folder's main.cc as a program, linked with `library`, which holds the rest of it.
function(corvenna_program name library)
  add_executable(${name} main.cc)
  target_link_libraries(${name} PRIVATE ${library})
  target_compile_options(${name} PRIVATE ${CORVENNA_WARNINGS})
  add_dependencies(programs ${name})
endfunction()
