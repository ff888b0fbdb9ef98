# The automatic moc step hands moc every include folder of a target, and moc
# then reads Qt's and the system's headers behind every #include: about a
# second a header, for hundreds of headers in each build, before any of a
# library's sources can compile. Our classes need none of those headers to be
# read (moc knows Qt's own macros), so every target's step runs moc through a
# wrapper that drops the folders under /usr: the output is the same, in a few
# milliseconds a header. tests/CMakeLists.txt does the same for the tests' own
# classes.
set(BW_MOC ${CMAKE_BINARY_DIR}/bw_moc)
file(GENERATE OUTPUT ${BW_MOC}
  CONTENT "#!/bin/sh
# Made by cmake/bw_moc.cmake: moc without the include folders under /usr.
for argument do
  shift
  case $argument in
    -I/usr/*) ;;
    *) set -- \"$@\" \"$argument\" ;;
  esac
done
exec $<TARGET_FILE:Qt6::moc> \"$@\"
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Called once every folder is read: each target with the automatic step gets the wrapper.
function(bw_moc_everywhere dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${BW_MOC})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    bw_moc_everywhere(${folder})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL bw_moc_everywhere ${PROJECT_SOURCE_DIR})
