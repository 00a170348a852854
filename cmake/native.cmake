# The native build: the plug-in's pure geometry, compiled from the same sources as the DLL,
# with unit tests, an Embree oracle, a libFuzzer target and benchmarks.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

add_library(mirelo_geometry STATIC ${CMAKE_SOURCE_DIR}/picking/ray_triangle.cpp
                                   ${CMAKE_SOURCE_DIR}/picking/pick_ray.cpp)
target_include_directories(mirelo_geometry PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(mirelo_geometry PRIVATE ${MIRELO_WARNINGS} ${MIRELO_FLOAT_FLAGS} -O2)

add_subdirectory(tests/native)
add_subdirectory(fuzz)
add_subdirectory(bench)
