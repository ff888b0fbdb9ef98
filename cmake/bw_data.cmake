# The data files an installation carries are made here from their plain sources
# in data/. Everything lands in BW_PROGRAM_DIR; the target bw_data stands for all of it.
add_custom_target(bw_data ALL)

# The cipher's table and key files, which the enciphering tool reads beside itself.
set(BW_CIPHER_FILES bw_enabled.bweset bw_cipher_keys.bweset)
set(BW_CIPHER_SOURCES)
foreach(f ${BW_CIPHER_FILES})
  list(APPEND BW_CIPHER_SOURCES ${PROJECT_SOURCE_DIR}/data/${f})
endforeach()

# bw_copy_data(<file relative to the program folder> <source>)
function(bw_copy_data dest src)
  set(out ${BW_PROGRAM_DIR}/${dest})
  string(MAKE_C_IDENTIFIER "bw_data_${dest}" target)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
    DEPENDS ${src}
    COMMENT "Copying ${dest}")
  add_custom_target(${target} DEPENDS ${out})
  add_dependencies(bw_data ${target})
endfunction()

# bw_encipher_data(<file relative to the program folder> <source> [<source> ...])
# Joins the plain sources in order and enciphers them with the default keys.
function(bw_encipher_data dest)
  set(out ${BW_PROGRAM_DIR}/${dest})
  set(srcs ${ARGN})
  string(MAKE_C_IDENTIFIER "bw_data_${dest}" target)
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:bw_cipher> encipher ${out} ${srcs}
    DEPENDS bw_cipher ${BW_CIPHER_SOURCES} ${srcs}
    COMMENT "Enciphering ${dest}")
  add_custom_target(${target} DEPENDS ${out})
  add_dependencies(${target} bw_cipher_tables)
  add_dependencies(bw_data ${target})
endfunction()
