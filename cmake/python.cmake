# The Python that runs the build's Python scripts. A python3 early on the PATH (pyenv, a
# virtualenv) may lack modules that another one has, so the first python3 that imports every
# module of MIRELO_PYTHON_MODULES is taken; -DPython3_EXECUTABLE=... names one instead.
set(MIRELO_PYTHON_MODULES argparse json markdown os re selenium struct subprocess)

function(mirelo_python_has_modules result candidate)
  list(JOIN MIRELO_PYTHON_MODULES ", " modules)
  execute_process(COMMAND ${candidate} -c "import ${modules}" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

find_program(Python3_EXECUTABLE python3 VALIDATOR mirelo_python_has_modules
             NO_CMAKE_FIND_ROOT_PATH)
find_package(Python3 3.7 REQUIRED COMPONENTS Interpreter)
set(has_modules TRUE)
mirelo_python_has_modules(has_modules ${Python3_EXECUTABLE})
if(NOT has_modules)
  list(JOIN MIRELO_PYTHON_MODULES " " modules)
  message(FATAL_ERROR "${Python3_EXECUTABLE} cannot import all of ${modules}: install them or "
                      "set Python3_EXECUTABLE to a python3 that has them")
endif()
