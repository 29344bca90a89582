# Copiato in CMAKE_INSTALL_PREFIX da cmake --install, su Windows: le librerie che servono al
# programma e ai plugin di Qt, trovate seguendo le dipendenze scritte negli eseguibili
# (objdump -p) fra quelle di Qt e di MinGW. Quelle che non si trovano lì sono di Windows.
#
# Variabili: CF_OBJDUMP, CF_ESEGUIBILE, CF_PLUGIN (elenco), CF_CARTELLE (elenco), CF_MINUSCOLE
# (una cartella di lavoro).

# Windows non distingue maiuscole e minuscole e CMake cerca i nomi in minuscolo: una cartella di
# collegamenti con i nomi in minuscolo fa trovare anche Qt6Core.dll.
file(REMOVE_RECURSE "${CF_MINUSCOLE}")
file(MAKE_DIRECTORY "${CF_MINUSCOLE}")
set(cartelle "${CF_MINUSCOLE}")
foreach(cartella IN LISTS CF_CARTELLE)
    file(GLOB librerie "${cartella}/*.dll")
    foreach(libreria IN LISTS librerie)
        get_filename_component(nome "${libreria}" NAME)
        string(TOLOWER "${nome}" nome)
        if(NOT EXISTS "${CF_MINUSCOLE}/${nome}")
            file(CREATE_LINK "${libreria}" "${CF_MINUSCOLE}/${nome}" SYMBOLIC)
        endif()
    endforeach()
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${CF_OBJDUMP}")
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${CF_ESEGUIBILE}"
    MODULES ${CF_PLUGIN}
    DIRECTORIES "${CF_MINUSCOLE}"
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    RESOLVED_DEPENDENCIES_VAR trovate
    UNRESOLVED_DEPENDENCIES_VAR diWindows)
foreach(libreria IN LISTS trovate)
    file(REAL_PATH "${libreria}" vera)
    file(INSTALL "${vera}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
endforeach()
list(JOIN diWindows " " diWindows)
message(STATUS "Librerie di Windows, non copiate: ${diWindows}")
