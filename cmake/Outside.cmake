# The outside libraries, cross-built by scripts/setup into ${QX47_DEPS}/<target>.
foreach(f lib/libpugixml.a lib/libminizip.a bin/lame_enc.dll)
  if(NOT EXISTS ${QX47_DEPS_ARCH}/${f})
    message(FATAL_ERROR "${QX47_DEPS_ARCH}/${f} is missing: run scripts/setup first")
  endif()
endforeach()

add_library(qx47_pugixml STATIC IMPORTED GLOBAL)
set_target_properties(qx47_pugixml PROPERTIES IMPORTED_LOCATION ${QX47_DEPS_ARCH}/lib/libpugixml.a
  INTERFACE_INCLUDE_DIRECTORIES ${QX47_DEPS_ARCH}/include)

find_library(QX47_ZLIB NAMES libz.a z REQUIRED)
add_library(qx47_minizip STATIC IMPORTED GLOBAL)
set_target_properties(qx47_minizip PROPERTIES IMPORTED_LOCATION ${QX47_DEPS_ARCH}/lib/libminizip.a
  INTERFACE_INCLUDE_DIRECTORIES ${QX47_DEPS_ARCH}/include/minizip
  INTERFACE_LINK_LIBRARIES ${QX47_ZLIB})

# The compact program loads the MP3 encoder at run time from its own folder.
configure_file(${QX47_DEPS_ARCH}/bin/lame_enc.dll ${QX47_BIN}/lame_enc.dll COPYONLY)
