# Embeds text files (page scripts, pages) into the binary as generated sources in
# the build folder. Each file becomes `extern const std::string_view <symbol>;`
# in the given namespace; the header that declares it is written by hand.
#
#   pavo_embed(<target> NAMESPACE pavo::shell::scripts
#              FILES new_tab_rewrite=path/new_tab_rewrite.js ...)
function(pavo_embed target)
  cmake_parse_arguments(ARG "" "NAMESPACE" "FILES" ${ARGN})
  foreach(entry IN LISTS ARG_FILES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 symbol)
    list(GET parts 1 file)
    get_filename_component(input "${file}" ABSOLUTE)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/embed_${symbol}.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output}
              -DSYMBOL=${symbol} -DNAMESPACE=${ARG_NAMESPACE}
              -P "${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake"
      DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake"
      COMMENT "Embedding ${file}"
      VERBATIM)
    target_sources(${target} PRIVATE "${output}")
  endforeach()
endfunction()
