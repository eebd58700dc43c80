# Script mode: writes the files named in INPUTS ("|"-separated), one after the
# other, to OUTPUT.
string(REPLACE "|" ";" inputs "${INPUTS}")
set(content "")
foreach(input IN LISTS inputs)
  file(READ "${input}" part)
  string(APPEND content "${part}")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
