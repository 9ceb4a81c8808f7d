cmake_minimum_required(VERSION 3.25) # script mode: policies such as IN_LIST need setting here
# Copies the resources tree SRC into the program folder DST. Files the program rewrites
# while it runs are copied only when they are missing, so a build keeps the user's settings.
set(KEEP "Config/orvx.cfg" "Config/recent.log")
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(rel IN LISTS files)
  set(dst "${DST}/${rel}")
  if(rel IN_LIST KEEP AND EXISTS "${dst}")
    continue()
  endif()
  if(NOT EXISTS "${dst}" OR "${SRC}/${rel}" IS_NEWER_THAN "${dst}")
    get_filename_component(dir "${dst}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SRC}/${rel}" "${dst}")
  endif()
endforeach()
foreach(d Config Lang/en Lang/ru Dic Data Data/CFM Models Reports "Expert systems" Dll)
  file(MAKE_DIRECTORY "${DST}/${d}")
endforeach()
