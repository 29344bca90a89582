# Compilazione per Windows a 64 bit con MinGW-w64 (thread posix) da Linux.
# Il Qt per Windows arriva da CF_QT_WINDOWS (variabile CMake o d'ambiente) attraverso
# CMAKE_PREFIX_PATH; gli strumenti di Qt che girano durante la compilazione (moc, rcc, uic) sono
# quelli del sistema, della stessa versione, indicati da QT_HOST_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CF_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CF_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CF_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${CF_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CF_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Ricerca dei pacchetti anche fuori dalla radice di MinGW: Qt è dove dice CMAKE_PREFIX_PATH.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if(NOT CF_QT_WINDOWS AND DEFINED ENV{CF_QT_WINDOWS})
    set(CF_QT_WINDOWS $ENV{CF_QT_WINDOWS})
endif()
if(CF_QT_WINDOWS)
    list(PREPEND CMAKE_PREFIX_PATH ${CF_QT_WINDOWS})
endif()
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    # Debian tiene i file CMake di Qt nella cartella della sua architettura.
    file(GLOB CF_QT_HOST_INFO ${QT_HOST_PATH}/lib/cmake/Qt6HostInfo
         ${QT_HOST_PATH}/lib/*/cmake/Qt6HostInfo)
    if(CF_QT_HOST_INFO)
        list(GET CF_QT_HOST_INFO 0 CF_QT_HOST_INFO)
        get_filename_component(QT_HOST_PATH_CMAKE_DIR ${CF_QT_HOST_INFO} DIRECTORY)
    endif()
endif()

# Gli eseguibili prodotti durante la compilazione (l'archivio fornito) girano sotto Wine.
find_program(CF_WINE NAMES wine64 wine)
if(CF_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CF_WINE})
endif()
