# Checks the language file against the suite's sources (run with cmake -P):
# - every text number that a source asks for with GetString(N) or GetLanguageString(N) (written
#   as a decimal literal) has an entry in data/Language/Chinese.lang.utf8;
# - the shipped GBK file Chinese.lang is the GBK form of that UTF-8 source.
# Sources under tests folders, build folders and outside libraries are not scanned: tests ask
# for numbers without texts on purpose.
# Inputs: SOURCE_ROOT (the repository), LANG_DIR (the folder of the language files).

cmake_minimum_required(VERSION 3.25)

set(utf8 ${LANG_DIR}/Chinese.lang.utf8)
set(gbk ${LANG_DIR}/Chinese.lang)

file(STRINGS ${utf8} lines ENCODING UTF-8)
set(keys "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9][0-9][0-9][0-9])")
    list(APPEND keys ${CMAKE_MATCH_1})
  endif()
endforeach()

file(GLOB_RECURSE sources ${SOURCE_ROOT}/*.cpp ${SOURCE_ROOT}/*.h)
set(missing "")
set(used 0)
foreach(src IN LISTS sources)
  file(RELATIVE_PATH rel ${SOURCE_ROOT} ${src})
  if(rel MATCHES "^(build|deps|\\.git)/" OR rel MATCHES "(^|/)tests/")
    continue()
  endif()
  file(READ ${src} content)
  string(REGEX MATCHALL "(GetString|GetLanguageString)[ \t]*\\([ \t]*[0-9]+[ \t]*\\)" calls "${content}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE ".*\\([ \t]*([0-9]+)[ \t]*\\)" "\\1" number "${call}")
    math(EXPR used "${used} + 1")
    if(number GREATER 9999)
      list(APPEND missing "${rel}: text ${number} has more than four digits")
      continue()
    endif()
    string(LENGTH "${number}" len)
    set(key "${number}")
    while(len LESS 4)
      set(key "0${key}")
      math(EXPR len "${len} + 1")
    endwhile()
    if(NOT key IN_LIST keys)
      list(APPEND missing "${rel}: text ${number}")
    endif()
  endforeach()
endforeach()
message(STATUS "${used} text lookups checked against ${utf8}")

find_program(ICONV iconv)
if(NOT ICONV)
  message(FATAL_ERROR "iconv is needed to check ${gbk}")
endif()
execute_process(COMMAND ${ICONV} -f UTF-8 -t GBK ${utf8} OUTPUT_VARIABLE converted RESULT_VARIABLE rc)
file(READ ${gbk} shipped HEX)
string(HEX "${converted}" converted)  # compare bytes, not decoded text
if(NOT rc EQUAL 0)
  list(APPEND missing "Chinese.lang.utf8 has text that GBK cannot encode")
elseif(NOT converted STREQUAL shipped)
  list(APPEND missing "Chinese.lang is out of date: run data/Language/update-lang.sh")
endif()

if(missing)
  list(JOIN missing "\n  " report)
  message(FATAL_ERROR "Language file problems:\n  ${report}")
endif()
