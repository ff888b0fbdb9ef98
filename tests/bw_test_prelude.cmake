# cmake -DOUTPUT=<header> -DSOURCES=<a.cpp;b.cpp...> -P bw_test_prelude.cmake
# Writes every header the listed test sources include, once each, for their
# folder's executable: each batch reads them at file scope, then each test's
# own source inside a namespace of its own, where its helpers cannot meet
# another test's of the same name.
set(lines)
foreach(src ${SOURCES})
  get_filename_component(dir ${src} DIRECTORY)
  file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(line MATCHES "\\.moc\"")
      continue()
    endif()
    # A header beside the test is named by its whole path here.
    if(line MATCHES "\"([^\"]+)\"")
      set(beside "${dir}/${CMAKE_MATCH_1}")
      if(EXISTS "${beside}")
        get_filename_component(path "${beside}" ABSOLUTE)
        set(line "#include \"${path}\"")
      endif()
    endif()
    list(APPEND lines "${line}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES lines)
string(JOIN "\n" text "// Made by bw_test_prelude.cmake from the folder's test sources." ${lines})
set(text "${text}\n")
# Written only when it changes, so a test's edit rebuilds only its own batch.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
