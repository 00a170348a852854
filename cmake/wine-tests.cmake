# Running the Windows programs under 32-bit Wine: wine-run in the build tree runs one in the
# build's own prefix, and ctest runs every Windows test (CMAKE_CROSSCOMPILING_EMULATOR) inside
# one Wine session, a fixture that each of them requires.
set(MIRELO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# The native build beside this one, whose mirelo-import LOAD OBJECT runs and whose programs
# some tests run (make builds it first).
set(MIRELO_NATIVE_BUILD ${CMAKE_BINARY_DIR}/../native CACHE PATH "The native build folder")
get_filename_component(MIRELO_NATIVE_BUILD ${MIRELO_NATIVE_BUILD} ABSOLUTE)
set(MIRELO_IMPORT_TOOL ${MIRELO_NATIVE_BUILD}/bin/mirelo-import)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# The session keeps one wineserver for the whole run, so that each test program does not pay
# for starting Wine anew; its cleanup runs after the last of them, also after a timeout, and
# ends whatever a hung program left running in the prefix.
set(MIRELO_WINE_SESSION ${CMAKE_SOURCE_DIR}/scripts/wine-session)
mirelo_add_test(wine_session_start COMMAND ${MIRELO_WINE_SESSION} start ${CMAKE_BINARY_DIR}
                LABELS wine TIMEOUT 300)
mirelo_add_test(wine_session_stop COMMAND ${MIRELO_WINE_SESSION} stop ${CMAKE_BINARY_DIR}
                LABELS wine TIMEOUT 60)
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)

# mirelo_add_test for a test that runs Windows programs: labelled wine too, inside the session.
function(mirelo_add_wine_test name)
  mirelo_add_test(${name} ${ARGN})
  set_property(TEST ${name} APPEND PROPERTY LABELS wine)
  set_property(TEST ${name} PROPERTY FIXTURES_REQUIRED wine_session)
endfunction()
