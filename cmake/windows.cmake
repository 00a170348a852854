# The Windows build: every program lands in bin/, the stand-in host modules in bin/host/,
# and ctest runs the Windows programs under Wine through CMAKE_CROSSCOMPILING_EMULATOR.
enable_language(ASM)
enable_language(RC)

set(MIRELO_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(MIRELO_HOST_DIR ${MIRELO_BIN_DIR}/host)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${MIRELO_BIN_DIR})

# Host-side programs link the C and C++ runtimes statically so that Wine needs no MinGW DLLs.
set(MIRELO_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# Headers of a header-only Linux package for the MinGW compiler, without putting the folder
# that holds them (with the Linux C library's headers beside them) on its include path: sets
# <var> to a folder of the build tree in which <name> links to the package's own folder.
# MIRELO_<NAME>_INCLUDE_DIR, the folder holding <name>/<header>, is found or given.
function(mirelo_package_headers var name header)
  string(TOUPPER ${name} upper)
  set(found MIRELO_${upper}_INCLUDE_DIR)
  find_path(${found} ${name}/${header} NO_CMAKE_FIND_ROOT_PATH
            DOC "The folder holding ${name}/${header}")
  if(NOT ${found})
    message(FATAL_ERROR "${name}/${header} not found: run scripts/install-deps or set ${found}")
  endif()
  set(folder ${CMAKE_BINARY_DIR}/include-${name})
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${${found}}/${name} ${folder}/${name} SYMBOLIC)
  set(${var} ${folder} PARENT_SCOPE)
endfunction()

# Mirelo.dll: the sources of plugin/, camera/ and picking/, its string table and export list.
# The sources form an object library so that tests of internal functions link the very same
# objects as the DLL.
add_library(
  mirelo_objects OBJECT
  camera/camera_queries.cpp camera/camera_record.cpp camera/convert_2d_to_3d.cpp
  camera/convert_3d_to_2d.cpp camera/matrix4_elements.cpp camera/matrix_capture.cpp
  camera/screen_point.cpp camera/screen_ray.cpp camera/set_projection_matrix.cpp
  picking/intersect_limb.cpp picking/intersect_matrix.cpp picking/pick_limb.cpp
  picking/pick_matrix.cpp picking/pick_ray.cpp picking/pick_result.cpp picking/ray_triangle.cpp
  picking/triangle_batch.cpp plugin/binding.cpp plugin/entry_points.cpp
  plugin/host_pick_result.cpp plugin/host_vector3.cpp plugin/missing_module.cpp)
if(MIRELO_SIMD)
  target_sources(mirelo_objects PRIVATE picking/crossing_box.cpp picking/segment_box.cpp
                                        picking/kernel_at_load.cpp
                                        picking/ray_triangle_x4.cpp
                                        ${MIRELO_AVX_SOURCE} plugin/cpu_features.cpp)
  mirelo_avx_source(mirelo_objects)
endif()
target_include_directories(mirelo_objects PUBLIC ${CMAKE_SOURCE_DIR})
# The host calls with 4-byte stack alignment; no exceptions, no RTTI, no C++ runtime DLL.
set(MIRELO_DLL_FLAGS -mincoming-stack-boundary=2 -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables)
target_compile_options(mirelo_objects PRIVATE ${MIRELO_DLL_FLAGS} ${MIRELO_WARNINGS} -Werror)
# Debug information for Mirelo.dll.debug (below), with the source and build folders named
# /mirelo and /mirelo-build in it, so that the file, and the checksum of it that the DLL
# carries, do not depend on where the tree was checked out.
target_compile_options(mirelo_objects PRIVATE -g -ffile-prefix-map=${CMAKE_SOURCE_DIR}=/mirelo
                                              -ffile-prefix-map=${CMAKE_BINARY_DIR}=/mirelo-build)

# The string table and the export list, written from resources/commands.def.
include(cmake/command_resources.cmake)
set(MIRELO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
mirelo_command_resources(${MIRELO_GENERATED_DIR})
add_library(Mirelo SHARED $<TARGET_OBJECTS:mirelo_objects> ${MIRELO_GENERATED_DIR}/mirelo.rc
                          ${MIRELO_GENERATED_DIR}/mirelo.def)
set_target_properties(Mirelo PROPERTIES PREFIX "" OUTPUT_NAME Mirelo LINKER_LANGUAGE CXX
                                        RUNTIME_OUTPUT_DIRECTORY ${MIRELO_BIN_DIR})
target_link_options(Mirelo PRIVATE -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
target_link_libraries(Mirelo PRIVATE user32 kernel32)
# The DLL without debug sections and without its COFF symbol table (a third of its size, and
# of no use to the runtime): both move into Mirelo.dll.debug beside it, which the DLL names in
# its .gnu_debuglink section, so that addr2line or gdb given that file can still turn a crash
# address into a function and source line. objcopy dates what it writes by
# SOURCE_DATE_EPOCH, else by the clock: 0, as the linker leaves it, keeps the bytes the same.
set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
add_custom_command(TARGET Mirelo POST_BUILD
                   COMMAND ${objcopy} --only-keep-debug Mirelo.dll Mirelo.dll.debug
                   COMMAND ${objcopy} --strip-all --add-gnu-debuglink=Mirelo.dll.debug Mirelo.dll
                   WORKING_DIRECTORY ${MIRELO_BIN_DIR} BYPRODUCTS ${MIRELO_BIN_DIR}/Mirelo.dll.debug
                   VERBATIM)

# The version resource, numbered from the project version through a generated header.
configure_file(${CMAKE_SOURCE_DIR}/resources/mirelo_version.h.in
               ${MIRELO_GENERATED_DIR}/mirelo_version.h @ONLY)
target_sources(Mirelo PRIVATE ${CMAKE_SOURCE_DIR}/resources/version.rc)
target_include_directories(Mirelo PRIVATE ${MIRELO_GENERATED_DIR})

# The stand-in runtime, the tests and the release archive need Debian's libraries and tools and
# run under Wine: they are built only when cross-compiling from Linux, so that a build on
# Windows itself needs nothing beyond MinGW and CMake.
if(CMAKE_CROSSCOMPILING)
  include(cmake/python.cmake)
  include(cmake/dist.cmake)
  include(cmake/wine-tests.cmake)
  mirelo_package_headers(MIRELO_GLM_INCLUDE glm glm.hpp)
  add_subdirectory(host)
  add_subdirectory(tests)
  if(MIRELO_SIMD)
    add_subdirectory(bench/commands)
  endif()
endif()
