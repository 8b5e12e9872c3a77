# Writes the desktop entry for the prefix being installed to (run by `cmake --install` and CPack, which may
# install to another prefix than the one configured). Expects VELMORA_ENTRY_IN, VELMORA_ENTRY_OUT and
# VELMORA_BINDIR.
set(exec "${CMAKE_INSTALL_PREFIX}/${VELMORA_BINDIR}/velmora")
# A plain path stays plain, as simple launchers (xdg-open's own) want it; one with reserved characters is
# quoted as the desktop entry rules say, and its backslashes doubled once more for the value's escapes.
if(exec MATCHES "[ \t\"'\\\\<>~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
set(VELMORA_EXEC "${exec}")
configure_file("${VELMORA_ENTRY_IN}" "${VELMORA_ENTRY_OUT}" @ONLY)
