# kx_install_man(page section): installs docs/man/<page>.<section> compressed, as Debian wants
# manual pages, into the current install component.
function(kx_install_man page section)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.${section})
  set(output ${CMAKE_BINARY_DIR}/man/${page}.${section}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  add_custom_target(man_${page} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
