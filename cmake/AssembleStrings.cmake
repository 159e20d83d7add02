# Joins the strings fragments of one language into its Localizable.strings.
# Called as: cmake -DOUTPUT=<file> -DINPUTS=<a.strings|b.strings|...> -P AssembleStrings.cmake
string(REPLACE "|" ";" inputs "${INPUTS}")
set(content "/* Generated from localization/tables; edit the fragments there. */\n")
foreach(input IN LISTS inputs)
  file(READ "${input}" fragment)
  get_filename_component(name "${input}" NAME)
  string(APPEND content "\n/* ${name} */\n${fragment}\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${content}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
