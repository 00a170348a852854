# The AVX kernel's object may define, for other objects to link, only its own functions: an
# inline function or template instance it shared (emitted there with AVX instructions) could be
# the copy the linker keeps for the whole DLL, and would then fault on a processor without AVX.
# Usage: cmake -DNM=<nm> -DOBJECTS=<objects joined by |> -P avx_object_symbols.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
set(checked 0)
foreach(object IN LISTS objects)
  if(NOT object MATCHES "ray_triangle_x8")
    continue()
  endif()
  execute_process(COMMAND ${NM} --defined-only --extern-only -C ${object}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX REPLACE "\n$" "" symbols "${symbols}")
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES " (RayTriangleTestX8|SurelyOutsideX8|OfferTileGroupsX8|TileGroupOutsideX8|SurelyOffLineX8|FarFromSegmentX8)\\(")
      message(FATAL_ERROR "${object} defines more than its own functions: ${line}")
    endif()
  endforeach()
  math(EXPR checked "${checked} + 1")
endforeach()
if(NOT checked EQUAL 1)
  message(FATAL_ERROR "no AVX kernel object among ${OBJECTS}")
endif()
