# Makes kelvane-convert(1) from the program's --help and --version with
# help2man, gzip'd as Debian's manual pages are. Run with cmake -P:
#   -DPROGRAM=... -DINCLUDE=... -DOUTPUT=....1.gz -DHELP2MAN=... -DGZIP=...
# The page leaves out the tzdata line of --version: that is the build
# machine's data, and the installed page would outlive it.
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version failed: ${status}")
endif()
string(REGEX REPLACE "\n+tzdata [^\n]*" "" version "${version}")
string(REGEX REPLACE "\n$" "" version "${version}")
get_filename_component(page ${OUTPUT} NAME_WLE)
get_filename_component(folder ${OUTPUT} DIRECTORY)
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --include=${INCLUDE} --version-string=${version} --output=${folder}/${page} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
# --help's examples as typed: help2man fills each command and its output as
# paragraphs, which would join, split or stretch them. And --help's pointer
# to this very page has no place on it.
file(READ ${folder}/${page} roff)
# A command that goes on in the next line keeps that line as typed too,
# under it and indented as --help has it.
string(REGEX MATCHALL "\\.IP\n\\\\f\\(CW\\$ [^\n]*\\\\e\\\\fR\n\\.IP\n[^\n]*\n" continued "${roff}")
foreach(example IN LISTS continued)
  string(REGEX REPLACE "^\\.IP\n([^\n]*)\n\\.IP\n([^\n]*)\n$" "\\1" first "${example}")
  string(REGEX REPLACE "^\\.IP\n([^\n]*)\n\\.IP\n([^\n]*)\n$" "\\2" rest "${example}")
  string(REPLACE "\\-" "-" rest "${rest}")
  string(REPLACE "${example}" ".IP\n.nf\n${first}\n\\f(CW  ${rest}\\fR\n.fi\n" roff "${roff}")
endforeach()
string(REGEX REPLACE "\\.IP\n(\\\\f\\(CW\\$ [^\n]*)\n\\.IP\n([^\n]*)\n" ".IP\n.nf\n\\1\n\\2\n.fi\n" roff "${roff}")
string(REPLACE ".PP\nFull documentation: man kelvane\\-convert\n" "" roff "${roff}")
file(WRITE ${folder}/${page} "${roff}")
execute_process(COMMAND ${GZIP} -9 -n -f ${folder}/${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${status}")
endif()
