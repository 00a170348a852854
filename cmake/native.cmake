# The native build: the plug-in's pure geometry, compiled from the same sources as the DLL,
# with unit tests, an Embree oracle, a libFuzzer target and benchmarks.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

set(MIRELO_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)

set(MIRELO_GEOMETRY_SOURCES ${CMAKE_SOURCE_DIR}/picking/ray_triangle.cpp
    ${CMAKE_SOURCE_DIR}/picking/triangle_batch.cpp ${CMAKE_SOURCE_DIR}/picking/pick_ray.cpp)
if(MIRELO_SIMD)
  list(APPEND MIRELO_GEOMETRY_SOURCES ${CMAKE_SOURCE_DIR}/picking/ray_triangle_x4.cpp
       ${CMAKE_SOURCE_DIR}/picking/crossing_box.cpp ${CMAKE_SOURCE_DIR}/picking/segment_box.cpp
       ${MIRELO_AVX_SOURCE} ${CMAKE_SOURCE_DIR}/plugin/cpu_features.cpp)
endif()

# The geometry library; extra arguments are flags for it and for every program linking it.
function(mirelo_geometry_library name)
  add_library(${name} STATIC ${MIRELO_GEOMETRY_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MIRELO_WARNINGS})
  target_compile_options(${name} PUBLIC ${ARGN})
  target_link_options(${name} PUBLIC ${ARGN})
  if(MIRELO_SIMD)
    mirelo_avx_source(${name})
  endif()
endfunction()

mirelo_geometry_library(mirelo_geometry)
# Linking this one builds a program and the geometry under the address and undefined-behaviour
# sanitizers.
mirelo_geometry_library(mirelo_geometry_sanitized ${MIRELO_SANITIZE})

add_subdirectory(tests/native)
# The scene runner's language interpreter, the part in plain C++.
add_subdirectory(host/common)
add_subdirectory(host/language)
# The model import tool that LOAD OBJECT runs.
add_subdirectory(host/import)
add_subdirectory(tests/import)
add_subdirectory(tests/language)
add_subdirectory(fuzz)
# The benchmarks set the 4-wide kernel beside the scalar one.
if(MIRELO_SIMD)
  add_subdirectory(bench)
endif()
