# The package as users get it: installed by `cmake --install` beside the library, where it
# finds the library from its own prefix, and installed by `pip install ./python` without a
# package index, where it finds the library at KX81CAL_LIBRARY. The kx81 program from the same
# prefix runs too. Arguments: -DBUILD_DIR, -DSOURCE_DIR, -DWORK_DIR, -DPYTHON.
include(${SOURCE_DIR}/tests/support/cmake/run_command.cmake)

function(expect text)
  string(FIND "${last_output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${text}\" in:\n${last_output}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(site ${prefix}/lib/python3/dist-packages)
if(NOT EXISTS ${site}/kx8100/__init__.py OR NOT EXISTS ${site}/kx8100/py.typed)
  message(FATAL_ERROR "kx8100 is not installed in ${site}")
endif()

# (lines, not semicolons: CMake would split the text into a list at each semicolon)
set(probe "import kx8100\nr = kx8100.Rack()\nprint(kx8100.__file__)\nprint(r.rd_sys_id(), r.channel(1).read(2).tolist())")
set(clean_env ${CMAKE_COMMAND} -E env --unset=KX81CAL_LIBRARY --unset=GPIBDRV_RACK PYTHONDONTWRITEBYTECODE=1)
run(${clean_env} PYTHONPATH=${site} ${PYTHON} -c "${probe}")
expect("${site}/kx8100/__init__.py")
expect("KX8100 V3.02")

run(${clean_env} ${prefix}/bin/kx81 map)
expect("8110-A")

# pip, offline: the package's own build backend needs nothing from an index.
run(${PYTHON} -m venv --system-site-packages ${WORK_DIR}/venv)
run(${CMAKE_COMMAND} -E env PYTHONDONTWRITEBYTECODE=1 ${WORK_DIR}/venv/bin/pip install --no-index --no-cache-dir ${SOURCE_DIR}/python)
file(GLOB library ${prefix}/lib*/libkx81cal.so.1 ${prefix}/lib/*/libkx81cal.so.1)
run(${clean_env} KX81CAL_LIBRARY=${library} ${WORK_DIR}/venv/bin/python -c "${probe}")
expect("${WORK_DIR}/venv/lib/")
expect("KX8100 V3.02")
file(REMOVE_RECURSE ${WORK_DIR})
