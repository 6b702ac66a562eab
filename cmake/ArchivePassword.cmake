# The data-file password: 58 printable ASCII characters; the code appends the line feed.
# It is shared with the authoring side. It reaches exactly one generated source file and is
# never written to a log.
set(LUMIVEX_ARCHIVE_PASSWORD_DEFAULT "Kq7#vR2m!Lp9$Zt4&Wx8*Bn3@Hj6^Cf1%Gd5(Sa0)Ye2+Ui7=Ol4?Xv9Mb")
set(LUMIVEX_ARCHIVE_PASSWORD "${LUMIVEX_ARCHIVE_PASSWORD_DEFAULT}" CACHE STRING
    "Archive password of project data files (58 printable ASCII characters)")
mark_as_advanced(LUMIVEX_ARCHIVE_PASSWORD)
string(LENGTH "${LUMIVEX_ARCHIVE_PASSWORD}" _lvx_pw_len)
if(NOT _lvx_pw_len EQUAL 58)
  message(FATAL_ERROR "LUMIVEX_ARCHIVE_PASSWORD must be 58 characters, got ${_lvx_pw_len}")
endif()
if(NOT LUMIVEX_ARCHIVE_PASSWORD MATCHES "^[!-~]+$")
  message(FATAL_ERROR "LUMIVEX_ARCHIVE_PASSWORD must be printable ASCII without blanks")
endif()
# Emit the bytes as numbers so the text never stands in the generated file as a string.
set(_lvx_pw_bytes "")
string(LENGTH "${LUMIVEX_ARCHIVE_PASSWORD}" _n)
math(EXPR _last "${_n} - 1")
foreach(i RANGE 0 ${_last})
  string(SUBSTRING "${LUMIVEX_ARCHIVE_PASSWORD}" ${i} 1 ch)
  string(HEX "${ch}" hx)
  string(APPEND _lvx_pw_bytes "0x${hx},")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ArchivePassword.cpp.in
               ${PROJECT_BINARY_DIR}/generated/ArchivePasswordData.cpp @ONLY)
