# CPack runs this on the staged files before it packs them: the .comment
# section goes too, as dh_strip takes it from Debian's own packages.
file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_KELVANE_OBJCOPY} --remove-section=.comment ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program}: ${status}")
  endif()
endforeach()
