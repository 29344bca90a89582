# Scrive la tabella delle lettere latine con la loro lettera di base, dai nomi che Unicode dà ai
# caratteri (UnicodeData.txt): "LATIN CAPITAL LETTER H WITH STROKE" si regge sulla H, "LATIN
# SMALL LETTER TURNED A" sulla A. Le lettere il cui nome non finisce, prima di " WITH", con una
# sola lettera (ETH, ENG, SCHWA) non hanno una base e non entrano.
#
#     cmake -DUNICODEDATA=UnicodeData.txt -DUSCITA=basilatine.inc -P basilatine.cmake
#
# Ogni riga dell'uscita è { punto di codice, lettera di base }, in ordine di punto di codice.

if(NOT EXISTS "${UNICODEDATA}")
    message(FATAL_ERROR "Manca ${UNICODEDATA}: installare il pacchetto unicode-data")
endif()

file(STRINGS "${UNICODEDATA}" righe
     REGEX "^[0-9A-F]+;(FULLWIDTH )?LATIN (CAPITAL |SMALL )?LETTER [^;]*;L[ult];")
set(testo "// Scritto da cmake/basilatine.cmake da ${UNICODEDATA}: non modificare.\n")
set(quante 0)
foreach(riga IN LISTS righe)
    string(REGEX MATCH "^([0-9A-F]+);(FULLWIDTH )?LATIN (CAPITAL |SMALL )?LETTER ([^;]*);" _ "${riga}")
    set(codice "${CMAKE_MATCH_1}")
    set(nome "${CMAKE_MATCH_4}")
    string(FIND "${nome}" " WITH " con)
    if(con GREATER -1)
        string(SUBSTRING "${nome}" 0 ${con} nome)
    endif()
    if(nome MATCHES "(^| )([A-Z])$")
        string(APPEND testo "{0x${codice}, u'${CMAKE_MATCH_2}'},\n")
        math(EXPR quante "${quante} + 1")
    endif()
endforeach()
if(quante LESS 500)
    message(FATAL_ERROR "${UNICODEDATA}: solo ${quante} lettere latine, il file non è quello di Unicode")
endif()
file(WRITE "${USCITA}.nuovo" "${testo}")
file(COPY_FILE "${USCITA}.nuovo" "${USCITA}" ONLY_IF_DIFFERENT)
file(REMOVE "${USCITA}.nuovo")
