# Writes the bash and zsh completions of the command-line tool from its
# --help output, so a new command, option or export format completes as soon
# as the help names it.
#   cmake -DPROGRAM=path/to/cantabrix -DBASH=cantabrix -DZSH=_cantabrix -DWORK=dir
#         -P HelpToCompletion.cmake
#
# What is read from the help text:
# - under "Commands:", each line indented by two spaces starts a command
#   ("settings export FILE" a command with a subcommand); the indented lines
#   beginning with "[" or "(" that follow continue its usage;
# - in a usage, "-x" or "--name" is an option, an upper-case word right after
#   it is the option's argument, and the other upper-case words are the
#   command's own arguments;
# - under "Options:", "-o, --output" makes the two names one option, and the
#   words listed below "--format" are the export formats.
# The argument names say what completes there: DIR folders, FORMAT the
# formats, "A|B" those words, NAME.ext files of that type, SONGBOOK.sgb
# songbooks, SONG-FILE and PATH songs (and folders), FILE and OUT any file;
# others (N, TEXT) nothing.

cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK}/home)
set(ENV{CANTABRIX_HOME} ${WORK}/home)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()

# The file types a song is offered in (those of the desktop's file types).
set(song_patterns "*.cho" "*.chordpro" "*.chopro" "*.crd")

string(REPLACE ";" "," help "${help}")
string(REPLACE "\n" ";" lines "${help}")

set(section "")
set(commands "")        # top-level command words, in help order
set(paths "")           # command paths: "list", "settings_export", ...
set(current "")
set(option_now "")
set(formats "")
set(aliases "")         # "-o=--output" pairs
set(all_options "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Z][a-z]+( [a-z]+)?):")
    set(section "${CMAKE_MATCH_1}")
    set(current "")
    continue()
  endif()
  if(section STREQUAL "Commands")
    if(line MATCHES "^  ([a-z][a-z-]*)(.*)$")
      set(word "${CMAKE_MATCH_1}")
      set(rest "${CMAKE_MATCH_2}")
      if(NOT word IN_LIST commands)
        list(APPEND commands ${word})
      endif()
      if(rest MATCHES "^ ([a-z][a-z-]*)(.*)$")
        list(APPEND sub_${word} ${CMAKE_MATCH_1})
        set(current "${word}_${CMAKE_MATCH_1}")
        set(rest "${CMAKE_MATCH_2}")
      else()
        set(current "${word}")
      endif()
      list(APPEND paths ${current})
      set(usage_${current} "${rest}")
    elseif(current AND line MATCHES "^   +([[(].*)$")
      string(APPEND usage_${current} " ${CMAKE_MATCH_1}")
    else()
      set(current "")
    endif()
  elseif(section STREQUAL "Options")
    if(line MATCHES "^  (-[a-zA-Z]), (--[a-z][a-z-]*)")
      list(APPEND aliases "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
      list(APPEND all_options ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      set(option_now "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^  (--?[a-z][a-z-]*)")
      list(APPEND all_options ${CMAKE_MATCH_1})
      set(option_now "${CMAKE_MATCH_1}")
    elseif(option_now STREQUAL "--format" AND line MATCHES "^                   +([a-z][a-z0-9]*) ")
      list(APPEND formats ${CMAKE_MATCH_1})
    endif()
  endif()
endforeach()
if(NOT commands OR NOT formats)
  message(FATAL_ERROR "HelpToCompletion: no commands or no formats found in the help of ${PROGRAM}")
endif()

# What completes for an argument name: a kind and its patterns or words.
function(argument_kind name out_kind out_values)
  set(values "")
  if(name STREQUAL "FORMAT")
    set(kind words)
    set(values ${formats})
  elseif(name MATCHES "\\|")
    set(kind words)
    string(REPLACE "|" ";" values "${name}")
  elseif(name STREQUAL "DIR")
    set(kind dirs)
  elseif(name MATCHES "\\.sgb$")
    set(kind files)
    set(values "*.sgb")
  elseif(name MATCHES "^(SONG|PATH)")
    set(kind files)
    set(values ${song_patterns})
  elseif(name MATCHES "\\.([a-z]+)$")
    set(kind files)
    set(values "*.${CMAKE_MATCH_1}")
  elseif(name MATCHES "^(FILE|OUT)")
    set(kind files)
  else()
    set(kind none)
  endif()
  set(${out_kind} ${kind} PARENT_SCOPE)
  set(${out_values} "${values}" PARENT_SCOPE)
endfunction()

# Per command path: its options, each option's argument and its own arguments.
set(used_options "")
foreach(path IN LISTS paths)
  set(usage "${usage_${path}}")
  set(options_${path} "")
  string(REGEX MATCHALL "--?[a-z][a-z-]*( [A-Z][A-Za-z0-9.|-]*)?" found "${usage}")
  foreach(item IN LISTS found)
    if(item MATCHES "^([^ ]+) (.+)$")
      set(option "${CMAKE_MATCH_1}")
      argument_kind("${CMAKE_MATCH_2}" kind values)
      set(arg_${path}_${option} ${kind} ${values})
    else()
      set(option "${item}")
    endif()
    list(APPEND options_${path} ${option})
    list(APPEND used_options ${option})
    foreach(pair IN LISTS aliases)
      if(pair MATCHES "^${option}=(.*)$")
        list(APPEND options_${path} ${CMAKE_MATCH_1})
        list(APPEND used_options ${CMAKE_MATCH_1})
        if(DEFINED arg_${path}_${option})
          set(arg_${path}_${CMAKE_MATCH_1} ${arg_${path}_${option}})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES options_${path})
  string(REGEX REPLACE "--?[a-z][a-z-]*( [A-Z][A-Za-z0-9.|-]*)?" "" rest "${usage}")
  string(REGEX MATCHALL "[A-Z][A-Za-z0-9-]*(\\.[a-z]+)?" names "${rest}")
  set(positional_${path} "")
  set(positional_kind_${path} none)
  foreach(name IN LISTS names)
    argument_kind("${name}" kind values)
    if(kind STREQUAL "none")
      continue()
    endif()
    set(positional_kind_${path} ${kind})
    list(APPEND positional_${path} ${values})
  endforeach()
  if(positional_kind_${path} STREQUAL "files" AND "${positional_${path}}" STREQUAL "")
    set(positional_kind_${path} anyfiles)
  endif()
endforeach()
# The options that no command names stand alone after the program name.
set(global_options "")
foreach(option IN LISTS all_options)
  if(NOT option IN_LIST used_options)
    list(APPEND global_options ${option})
  endif()
endforeach()

# --- bash ---
list(JOIN commands " " command_words)
list(JOIN global_options " " global_words)
set(b "# bash completion for cantabrix. Made from the output of cantabrix --help; do not edit.\n\n")
string(APPEND b
  "# Adds the words of \$1 that begin with the current word.\n"
  "_cantabrix_words()\n{\n"
  "    local IFS=\$' \\t\\n'\n"
  "    COMPREPLY+=(\$(compgen -W \"\$1\" -- \"\$cur\"))\n}\n\n"
  "# Adds folders, and the files that match one of the patterns given (any\n"
  "# file when none is given), without regard to case.\n"
  "_cantabrix_files()\n{\n"
  "    local IFS=\$'\\n' path pattern\n"
  "    compopt -o filenames 2> /dev/null\n"
  "    for path in \$(compgen -f -- \"\$cur\"); do\n"
  "        if [[ -d \$path || \$# -eq 0 ]]; then\n"
  "            COMPREPLY+=(\"\$path\")\n"
  "            continue\n"
  "        fi\n"
  "        for pattern in \"\$@\"; do\n"
  "            if [[ \${path,,} == \$pattern ]]; then\n"
  "                COMPREPLY+=(\"\$path\")\n"
  "                break\n"
  "            fi\n"
  "        done\n"
  "    done\n}\n\n"
  "_cantabrix_dirs()\n{\n"
  "    local IFS=\$'\\n'\n"
  "    compopt -o filenames 2> /dev/null\n"
  "    COMPREPLY+=(\$(compgen -d -- \"\$cur\"))\n}\n\n"
  "_cantabrix()\n{\n"
  "    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD - 1]}\n"
  "    COMPREPLY=()\n"
  "    if ((COMP_CWORD == 1)); then\n"
  "        _cantabrix_words \"${command_words} ${global_words}\"\n"
  "        return\n"
  "    fi\n"
  "    local command=\${COMP_WORDS[1]}\n"
  "    case \$command in\n")
foreach(word IN LISTS commands)
  if(DEFINED sub_${word})
    list(JOIN sub_${word} " " subs)
    string(APPEND b
      "    ${word})\n"
      "        if ((COMP_CWORD == 2)); then\n"
      "            _cantabrix_words \"${subs}\"\n"
      "            return\n"
      "        fi\n"
      "        command=\"${word} \${COMP_WORDS[2]}\"\n"
      "        ;;\n")
  endif()
endforeach()
string(APPEND b "    esac\n\n    # The argument of an option.\n    case \"\$command \$prev\" in\n")

function(bash_action kind values out)
  if(kind STREQUAL "words")
    list(JOIN values " " text)
    set(action "_cantabrix_words \"${text}\"")
  elseif(kind STREQUAL "dirs")
    set(action "_cantabrix_dirs")
  elseif(kind STREQUAL "files" OR kind STREQUAL "anyfiles")
    set(action "_cantabrix_files")
    foreach(pattern IN LISTS values)
      string(APPEND action " '${pattern}'")
    endforeach()
  else()
    set(action ":")
  endif()
  set(${out} "${action}" PARENT_SCOPE)
endfunction()

foreach(path IN LISTS paths)
  string(REPLACE "_" " " name "${path}")
  foreach(option IN LISTS options_${path})
    if(DEFINED arg_${path}_${option})
      set(argdef ${arg_${path}_${option}})
      list(POP_FRONT argdef kind)
      bash_action(${kind} "${argdef}" action)
      string(APPEND b "    \"${name} ${option}\") ${action}; return ;;\n")
    endif()
  endforeach()
endforeach()
string(APPEND b "    esac\n\n"
  "    if [[ \$cur == -* ]]; then\n"
  "        case \$command in\n")
foreach(path IN LISTS paths)
  if(options_${path})
    string(REPLACE "_" " " name "${path}")
    list(JOIN options_${path} " " words)
    string(APPEND b "        \"${name}\") _cantabrix_words \"${words}\" ;;\n")
  endif()
endforeach()
string(APPEND b "        esac\n        return\n    fi\n\n"
  "    case \$command in\n")
foreach(path IN LISTS paths)
  if(NOT positional_kind_${path} STREQUAL "none")
    string(REPLACE "_" " " name "${path}")
    bash_action(${positional_kind_${path}} "${positional_${path}}" action)
    string(APPEND b "    \"${name}\") ${action} ;;\n")
  endif()
endforeach()
string(APPEND b "    esac\n}\n\ncomplete -F _cantabrix cantabrix\n")
file(WRITE ${BASH} "${b}")

# --- zsh ---
function(zsh_action kind values out)
  if(kind STREQUAL "words")
    list(JOIN values " " text)
    set(action "compadd -- ${text}")
  elseif(kind STREQUAL "dirs")
    set(action "_files -/")
  elseif(kind STREQUAL "files" AND values)
    string(REPLACE "*." "" types "${values}")
    list(JOIN types "|" types)
    set(action "_files -g '*.(#i)(${types})(-.)'")
  elseif(kind STREQUAL "files" OR kind STREQUAL "anyfiles")
    set(action "_files")
  else()
    set(action ":")
  endif()
  set(${out} "${action}" PARENT_SCOPE)
endfunction()

set(z "#compdef cantabrix\n# zsh completion for cantabrix. Made from the output of cantabrix --help; do not edit.\n\n")
string(APPEND z
  "local command=\${words[2]} prev=\${words[CURRENT-1]}\n"
  "if (( CURRENT == 2 )); then\n"
  "    compadd -- ${command_words} ${global_words}\n"
  "    return\n"
  "fi\n"
  "case \$command in\n")
foreach(word IN LISTS commands)
  if(DEFINED sub_${word})
    list(JOIN sub_${word} " " subs)
    string(APPEND z
      "    ${word})\n"
      "        if (( CURRENT == 3 )); then\n"
      "            compadd -- ${subs}\n"
      "            return\n"
      "        fi\n"
      "        command=\"${word} \${words[3]}\"\n"
      "        ;;\n")
  endif()
endforeach()
string(APPEND z "esac\n\ncase \"\$command \$prev\" in\n")
foreach(path IN LISTS paths)
  string(REPLACE "_" " " name "${path}")
  foreach(option IN LISTS options_${path})
    if(DEFINED arg_${path}_${option})
      set(argdef ${arg_${path}_${option}})
      list(POP_FRONT argdef kind)
      zsh_action(${kind} "${argdef}" action)
      string(APPEND z "    \"${name} ${option}\") ${action}; return ;;\n")
    endif()
  endforeach()
endforeach()
string(APPEND z "esac\n\nif [[ \$PREFIX == -* ]]; then\n    case \$command in\n")
foreach(path IN LISTS paths)
  if(options_${path})
    string(REPLACE "_" " " name "${path}")
    list(JOIN options_${path} " " words)
    string(APPEND z "        \"${name}\") compadd -- ${words} ;;\n")
  endif()
endforeach()
string(APPEND z "    esac\n    return\nfi\n\ncase \$command in\n")
foreach(path IN LISTS paths)
  if(NOT positional_kind_${path} STREQUAL "none")
    string(REPLACE "_" " " name "${path}")
    zsh_action(${positional_kind_${path}} "${positional_${path}}" action)
    string(APPEND z "    \"${name}\") ${action} ;;\n")
  endif()
endforeach()
string(APPEND z "esac\n")
file(WRITE ${ZSH} "${z}")
