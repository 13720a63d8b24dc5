# Writes the manual page of the command-line tool from its --help and
# --version output.
#   cmake -DPROGRAM=path/to/cantabrix -DOUTPUT=cantabrix.1 -DWORK=dir -P HelpToMan.cmake
#
# The help text's layout is kept: its opening paragraphs become the
# description, and each line of the form "Heading:" (or "Heading: text") at
# the left margin starts a section. Indented blocks stay as they are printed.

# The tool reads the settings store; give it an empty one of its own.
file(MAKE_DIRECTORY ${WORK}/home)
set(ENV{CANTABRIX_HOME} ${WORK}/home)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)

function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  string(REPLACE "@CX_SEMICOLON@" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One list element per line; CMake's list separator stands aside meanwhile.
string(REPLACE ";" "@CX_SEMICOLON@" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

set(page "")
set(synopsis "")
set(name "")
set(section "")      # "" = description
set(preformatted OFF)
set(after_usage OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^Usage: [^ ]+ (.*)$")
    set(synopsis "${CMAKE_MATCH_1}")
    set(after_usage ON)
    continue()
  endif()
  if(line STREQUAL "")
    if(preformatted)
      string(APPEND page ".fi\n")
      set(preformatted OFF)
    endif()
    string(APPEND page ".PP\n")
    continue()
  endif()
  if(line MATCHES "^([A-Z][a-z]+( [a-z]+)?):( (.*))?$")
    if(preformatted)
      string(APPEND page ".fi\n")
      set(preformatted OFF)
    endif()
    string(TOUPPER "${CMAKE_MATCH_1}" heading)
    string(APPEND page ".SH \"${heading}\"\n")
    set(section "${heading}")
    if(NOT "${CMAKE_MATCH_4}" STREQUAL "")
      roff_escape("${CMAKE_MATCH_4}" text)
      string(APPEND page "${text}\n")
    endif()
    continue()
  endif()
  if(name STREQUAL "" AND after_usage)
    # The first sentence of the description names the tool.
    string(REGEX REPLACE "\\.$" "" name "${line}")
    string(SUBSTRING "${name}" 0 1 first)
    string(SUBSTRING "${name}" 1 -1 rest)
    string(TOLOWER "${first}" first)
    set(name "${first}${rest}")
  endif()
  roff_escape("${line}" text)
  if(line MATCHES "^ ")
    if(NOT preformatted)
      string(APPEND page ".nf\n")
      set(preformatted ON)
    endif()
  endif()
  string(APPEND page "${text}\n")
endforeach()
if(preformatted)
  string(APPEND page ".fi\n")
endif()
# Paragraph marks that stand directly before a heading or at the end add nothing.
string(REGEX REPLACE "\\.PP\n(\\.SH)" "\\1" page "${page}")
string(REGEX REPLACE "(\\.PP\n)+$" "" page "${page}")
string(REGEX REPLACE "^(\\.PP\n)+" "" page "${page}")

roff_escape("${name}" name)
roff_escape("${synopsis}" synopsis)
roff_escape("${version}" version)
file(WRITE ${OUTPUT}
  ".\\\" Made from the output of cantabrix --help; do not edit.\n"
  ".TH CANTABRIX 1 \"\" \"${version}\" \"User Commands\"\n"
  ".SH NAME\n"
  "cantabrix \\- ${name}\n"
  ".SH SYNOPSIS\n"
  ".B cantabrix\n"
  "${synopsis}\n"
  ".SH DESCRIPTION\n"
  "${page}")
