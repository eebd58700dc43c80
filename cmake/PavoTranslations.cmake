# The shell's own texts in other languages: one po/<language>.po each, compiled
# with msgfmt into <build>/locale/<language>/LC_MESSAGES/pavo-desktop.mo, the
# layout gettext looks up. msgfmt --check refuses a catalogue whose format
# strings or headers are wrong, so a broken translation fails the build rather
# than the running program.
set(PAVO_TEXT_DOMAIN pavo-desktop)
set(PAVO_BUILD_LOCALE_DIR "${PROJECT_BINARY_DIR}/locale")

function(pavo_add_translations)
  find_program(PAVO_MSGFMT msgfmt REQUIRED)
  file(GLOB po_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
  set(outputs "")
  foreach(po IN LISTS po_files)
    get_filename_component(language "${po}" NAME_WE)
    set(mo "${PAVO_BUILD_LOCALE_DIR}/${language}/LC_MESSAGES/${PAVO_TEXT_DOMAIN}.mo")
    add_custom_command(OUTPUT "${mo}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${PAVO_BUILD_LOCALE_DIR}/${language}/LC_MESSAGES"
      COMMAND "${PAVO_MSGFMT}" --check -o "${mo}" "${po}"
      DEPENDS "${po}"
      COMMENT "Compiling the ${language} translation"
      VERBATIM)
    list(APPEND outputs "${mo}")
  endforeach()
  add_custom_target(pavo_translations ALL DEPENDS ${outputs})
endfunction()

function(pavo_install_translations destination)
  install(DIRECTORY "${PAVO_BUILD_LOCALE_DIR}/" DESTINATION "${destination}" FILES_MATCHING PATTERN "*.mo")
endfunction()
