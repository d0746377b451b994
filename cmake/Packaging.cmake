# Debian packages from the install rules: `cpack -G DEB` in a build tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does it all). Every install rule belongs to one
# component, and each component is one package, split as Debian splits a library and its users:
#   lib    libkx81cal1      the versioned library and its private board driver
#   dev    libkx81cal-dev   header, CMake package, pkg-config file, the unversioned link
#   panel  kx8100-panel     the front panel with its desktop entry and icon
#   tools  kx8100-tools     the command line, the gateway and its service unit
#   python python3-kx8100   the Python package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kx8100)
set(CPACK_PACKAGE_VENDOR "KX8100 developers")
set(CPACK_PACKAGE_CONTACT "KX8100 developers <kx8100@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps resolves the library our own programs link against from the build tree.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)

# A package is made of what this tree builds: the tools and the Python package only once
# their folders exist.
set(CPACK_COMPONENTS_ALL lib dev)
if(KX_BUILD_PANEL)
  list(APPEND CPACK_COMPONENTS_ALL panel)
endif()
if(TARGET kx81 OR TARGET vxi11-gateway)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/python/kx8100)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()

function(kx_deb component name section summary description)
  string(TOUPPER ${component} C)
  set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${name} PARENT_SCOPE)
  set(CPACK_DEBIAN_${C}_PACKAGE_SECTION ${section} PARENT_SCOPE)
  set(CPACK_COMPONENT_${C}_DESCRIPTION "${summary}\n${description}" PARENT_SCOPE)
endfunction()

set(kx_about "The 8100 is a rack-mounted signal-conditioning system on a GPIB (IEEE 488)\nbus: a mainframe whose slots hold amplifier channels and other cards.")
kx_deb(lib libkx81cal1 libs "8100 signal-conditioning system - GPIB driver library"
  "${kx_about}\n\nThis package holds KX81CAL, the library of instrument transactions, and the\nboard driver it loads (simulated rack, linux-gpib boards, network gateways\nand serial adapters).")
kx_deb(dev libkx81cal-dev libdevel "8100 signal-conditioning system - library development files"
  "${kx_about}\n\nThis package holds the header, the CMake package and the pkg-config file\nfor programs built against KX81CAL.")
kx_deb(panel kx8100-panel electronics "8100 signal-conditioning system - front panel"
  "${kx_about}\n\nThis package holds panel81, the Qt front panel: system mapping, channel\nsettings and readings, the data plot and the service dialogs.")
kx_deb(tools kx8100-tools electronics "8100 signal-conditioning system - command line and gateway"
  "${kx_about}\n\nThis package holds kx81, the command line for scripted set-ups, readings\nand calibration backups, and vxi11-gateway, which serves the bus on the\nnetwork to VXI-11 clients.")
kx_deb(python python3-kx8100 python "8100 signal-conditioning system - Python package"
  "${kx_about}\n\nThis package holds kx8100, a Python package over the KX81CAL library.")

set(CPACK_COMPONENT_DEV_DEPENDS lib)
set(CPACK_COMPONENT_PANEL_DEPENDS lib)
set(CPACK_COMPONENT_TOOLS_DEPENDS lib)
set(CPACK_COMPONENT_PYTHON_DEPENDS lib)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "pkg-config")
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "rpcbind")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)

# Every package carries its copyright file and changelog where Debian looks for them.
set(kx_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${kx_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${kx_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(kx_package_docs ALL DEPENDS ${kx_changelog})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} C)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${C}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${doc} COMPONENT ${component})
  install(FILES ${kx_changelog} DESTINATION ${doc} COMPONENT ${component})
endforeach()

include(CPack)
