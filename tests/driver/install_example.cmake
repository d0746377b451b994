# Installs the build tree into a fresh prefix, checks where the pieces land, builds the example
# program against the installed package (CMake and pkg-config) and runs it on the simulated
# rack. Arguments: -DBUILD_DIR, -DSOURCE_DIR, -DWORK_DIR, -DLIBDIR (lib directory name).
include(${SOURCE_DIR}/tests/support/cmake/run_command.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(f ${LIBDIR}/libkx81cal.so.1.0.0 ${LIBDIR}/libkx81cal.so.1
          ${LIBDIR}/libkx81cal.so ${LIBDIR}/kx8100/libgpibdrv.so
          include/kx81cal.h include/kx81cal_names.h
          ${LIBDIR}/cmake/KX81CAL/KX81CALConfig.cmake
          ${LIBDIR}/cmake/KX81CAL/KX81CALConfigVersion.cmake
          ${LIBDIR}/pkgconfig/kx81cal.pc)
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
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs kx81cal)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(cc -o ${WORK_DIR}/kx81_identify_pc ${SOURCE_DIR}/examples/kx81_identify.c ${flags}
    -Wl,-rpath,${prefix}/${LIBDIR})
run(${WORK_DIR}/kx81_identify_pc)
message(STATUS "pkg-config build:\n${last_output}")
file(REMOVE_RECURSE ${WORK_DIR})
