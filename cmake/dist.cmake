# `dist`: the release archive Mirelo-<version>.zip in MIRELO_DIST_DIR, made by scripts/make-dist
# from this build's Mirelo.dll, the command reference (with its help pages), the examples, the
# licence and the changelog. The script needs a Python with the markdown module (Debian's
# python3-markdown).
set(MIRELO_DIST_DIR ${CMAKE_BINARY_DIR}/dist CACHE PATH "Where the dist target writes the zip")
add_custom_target(dist
                  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make-dist
                          --version ${PROJECT_VERSION} --dll $<TARGET_FILE:Mirelo>
                          --out ${MIRELO_DIST_DIR}
                  DEPENDS Mirelo VERBATIM)
