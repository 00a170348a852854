# The Windows build: every program lands in bin/, the stand-in host modules in bin/host/,
# and ctest runs the Windows programs under Wine through CMAKE_CROSSCOMPILING_EMULATOR.
enable_language(ASM)
enable_language(RC)

set(MIRELO_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(MIRELO_HOST_DIR ${MIRELO_BIN_DIR}/host)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${MIRELO_BIN_DIR})

# Host-side programs link the C and C++ runtimes statically so that Wine needs no MinGW DLLs.
set(MIRELO_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# Mirelo.dll: every source of plugin/, camera/ and picking/, its string table and export list.
# The sources form an object library so that tests of internal functions link the very same
# objects as the DLL.
file(GLOB MIRELO_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/plugin/*.cpp ${CMAKE_SOURCE_DIR}/camera/*.cpp
     ${CMAKE_SOURCE_DIR}/picking/*.cpp)
if(NOT MIRELO_SIMD)
  list(REMOVE_ITEM MIRELO_SOURCES ${CMAKE_SOURCE_DIR}/picking/ray_triangle_x4.cpp
       ${CMAKE_SOURCE_DIR}/plugin/cpu_features.cpp)
endif()
add_library(mirelo_objects OBJECT ${MIRELO_SOURCES})
target_include_directories(mirelo_objects PUBLIC ${CMAKE_SOURCE_DIR})
# The host calls with 4-byte stack alignment; no exceptions, no RTTI, no C++ runtime DLL.
set(MIRELO_DLL_FLAGS -O2 -msse2 -mfpmath=sse -mincoming-stack-boundary=2 -fno-exceptions
    -fno-rtti -fno-asynchronous-unwind-tables ${MIRELO_FLOAT_FLAGS})
target_compile_options(mirelo_objects PRIVATE ${MIRELO_DLL_FLAGS} ${MIRELO_WARNINGS} -Werror)

add_library(Mirelo SHARED $<TARGET_OBJECTS:mirelo_objects> ${CMAKE_SOURCE_DIR}/resources/mirelo.rc
                          ${CMAKE_SOURCE_DIR}/resources/mirelo.def)
set_target_properties(Mirelo PROPERTIES PREFIX "" OUTPUT_NAME Mirelo LINKER_LANGUAGE CXX
                                        RUNTIME_OUTPUT_DIRECTORY ${MIRELO_BIN_DIR})
target_link_options(Mirelo PRIVATE -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
target_link_libraries(Mirelo PRIVATE user32 kernel32)

# The stand-in runtime and the tests need Debian's libraries and run under Wine: they are built
# only when cross-compiling from Linux.
if(CMAKE_CROSSCOMPILING)
  set(MIRELO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  add_subdirectory(host)
  add_subdirectory(tests)
  if(MIRELO_SIMD)
    add_subdirectory(bench/commands)
  endif()
endif()
