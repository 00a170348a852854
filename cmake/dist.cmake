# `dist`: the release archive Mirelo-<version>.zip in MIRELO_DIST_DIR, made by scripts/make-dist
# from this build's Mirelo.dll and Mirelo.dll.debug, the command reference (with its help
# pages), the examples, the demo's pictures (rendered first by scripts/demo-pictures under
# Wine), the licence and the changelog. The scripts need a Python with the markdown module
# (Debian's python3-markdown).
set(MIRELO_DIST_DIR ${CMAKE_BINARY_DIR}/dist CACHE PATH "Where the dist target writes the zip")
# The pictures already there and newer than what they are made from are reused (`make dist`
# names the folder `make demo` renders into).
set(MIRELO_DEMO_DIR ${CMAKE_BINARY_DIR}/demo-pictures CACHE PATH
    "Where the dist target renders the demo's pictures, or finds them up to date")
set(pictures ${MIRELO_DEMO_DIR})
add_custom_target(dist
                  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/demo-pictures
                          ${CMAKE_BINARY_DIR} ${pictures}
                  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make-dist
                          --version ${PROJECT_VERSION} --dll $<TARGET_FILE:Mirelo>
                          --debug $<TARGET_FILE_DIR:Mirelo>/Mirelo.dll.debug --pictures ${pictures}
                          --out ${MIRELO_DIST_DIR}
                  DEPENDS Mirelo VERBATIM)
add_dependencies(dist mirelo-demo)
