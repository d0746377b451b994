# Installs the build tree into a fresh prefix, checks where the pieces land, builds the example
# program against the installed package (CMake and pkg-config) and runs it on the simulated
# rack. Arguments: -DBUILD_DIR, -DSOURCE_DIR, -DWORK_DIR.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

include(GNUInstallDirs)
foreach(f ${CMAKE_INSTALL_LIBDIR}/libkx81cal.so.1.0.0 ${CMAKE_INSTALL_LIBDIR}/libkx81cal.so.1
          ${CMAKE_INSTALL_LIBDIR}/libkx81cal.so ${CMAKE_INSTALL_LIBDIR}/libgpibdrv.so
          include/kx81cal.h include/kx81cal_names.h
          ${CMAKE_INSTALL_LIBDIR}/cmake/KX81CAL/KX81CALConfig.cmake
          ${CMAKE_INSTALL_LIBDIR}/cmake/KX81CAL/KX81CALConfigVersion.cmake
          ${CMAKE_INSTALL_LIBDIR}/pkgconfig/kx81cal.pc)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# find_package(KX81CAL)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${WORK_DIR}/example -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/example)
run(${WORK_DIR}/example/kx81_identify)
message(STATUS "find_package build:\n${last_output}")

# pkg-config
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/${CMAKE_INSTALL_LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs kx81cal)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(cc -o ${WORK_DIR}/kx81_identify_pc ${SOURCE_DIR}/examples/kx81_identify.c ${flags}
    -Wl,-rpath,${prefix}/${CMAKE_INSTALL_LIBDIR})
run(${WORK_DIR}/kx81_identify_pc)
message(STATUS "pkg-config build:\n${last_output}")
file(REMOVE_RECURSE ${WORK_DIR})
