# One library per folder: its sources are the folder's *.cpp files, its tests
# the folder's tests/*.cpp files, linked into one test binary labelled with the
# folder's name (so `ctest -L <folder>` runs exactly that folder's tests).

# A form's layout lives beside its unit as <Unit>.layout; the build embeds it as
# the constant <Unit>Layout in the generated header "<Unit>Layout.h".
function(kesr_embed_layouts target)
  file(GLOB layouts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.layout)
  if(NOT layouts)
    return()
  endif()
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/layouts)
  foreach(layout ${layouts})
    get_filename_component(stem ${layout} NAME_WE)
    set(header ${out_dir}/${stem}Layout.h)
    add_custom_command(OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${layout} -DOUTPUT=${header} -DNAME=${stem}Layout
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedLayout.cmake
      DEPENDS ${layout} ${PROJECT_SOURCE_DIR}/cmake/EmbedLayout.cmake
      COMMENT "Embedding ${stem}.layout")
    target_sources(${target} PRIVATE ${header})
  endforeach()
  target_include_directories(${target} PRIVATE ${out_dir})
endfunction()

# kesr_library(<target> [SHARED|STATIC] [OUTPUT_NAME <name>] [DEPS <targets...>])
function(kesr_library target)
  cmake_parse_arguments(ARG "SHARED;STATIC" "OUTPUT_NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  kesr_embed_layouts(${target})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
endfunction()

# kesr_tests(<name> [DIR <folder>] [LABEL <label>] DEPS <targets...>)
# The tests of <folder> (default: this folder), labelled <name> unless LABEL
# says otherwise. Every test binary links the shared test support library.
function(kesr_tests name)
  cmake_parse_arguments(ARG "" "DIR;LABEL" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  set(test_target ${name}_tests)
  add_executable(${test_target} ${test_sources})
  target_link_libraries(${test_target} PRIVATE ${ARG_DEPS} kesr_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${test_target} PRIVATE ${ARG_DIR}/tests)
  target_compile_definitions(${test_target} PRIVATE
    KESR_TEST_DATA_DIR="${ARG_DIR}/tests/data"
    KESR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KESR_OUTPUT_DIR="${KESR_OUTPUT_DIR}")
  gtest_discover_tests(${test_target}
    PROPERTIES LABELS ${ARG_LABEL}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 120)
endfunction()
