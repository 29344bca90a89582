; Installatore per Windows, per il solo utente che lo esegue: non chiede diritti di amministratore.
; Il programma va in %LOCALAPPDATA%\Programs\CodiceFiscale; la cartella di lavoro, con l'archivio,
; è Documenti\CodiceFiscale e riceve l'archivio fornito solo se non ne ha ancora uno. La
; disinstallazione toglie il programma e lascia l'archivio dell'utente. La licenza del programma
; e le fonti dei dati con le loro attribuzioni (LICENZA.txt, lo stesso testo di «Informazioni»)
; si mostrano prima di installare e restano accanto al programma.
;
;     makensis -DVERSIONE=1.0 -DDISTRIBUZIONE=cartella -DINSTALLATORE=file.exe codicefiscale.nsi
;
; Con /S l'installatore e il programma di disinstallazione lavorano senza chiedere niente.

Unicode true
; Lo stub a 64 bit: Wine a 64 bit senza il supporto a 32 bit non esegue quello di norma.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define NOME "Codice Fiscale"
!define DISINSTALLAZIONE "Software\Microsoft\Windows\CurrentVersion\Uninstall\CodiceFiscale"

Name "${NOME} ${VERSIONE}"
OutFile "${INSTALLATORE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\CodiceFiscale"
InstallDirRegKey HKCU "${DISINSTALLAZIONE}" "InstallLocation"

!insertmacro MUI_PAGE_LICENSE "${DISTRIBUZIONE}\LICENZA.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

Var lavoro

Section
    SetOutPath "$INSTDIR"
    File /r "${DISTRIBUZIONE}/*"
    WriteUninstaller "$INSTDIR\disinstalla.exe"

    ; L'archivio fornito entra nella cartella di lavoro solo se non c'è già un archivio.
    StrCpy $lavoro "$DOCUMENTS\CodiceFiscale"
    CreateDirectory "$lavoro"
    ${IfNot} ${FileExists} "$lavoro\lista"
    ${AndIfNot} ${FileExists} "$lavoro\impost"
        CopyFiles /SILENT "$INSTDIR\archivio\lista" "$lavoro"
        CopyFiles /SILENT "$INSTDIR\archivio\impost" "$lavoro"
    ${EndIf}

    ; I collegamenti partono nella cartella corrente di SetOutPath: quella dell'archivio.
    SetOutPath "$lavoro"
    CreateShortcut "$SMPROGRAMS\${NOME}.lnk" "$INSTDIR\codicefiscale.exe"
    CreateShortcut "$DESKTOP\${NOME}.lnk" "$INSTDIR\codicefiscale.exe"

    WriteRegStr HKCU "${DISINSTALLAZIONE}" "DisplayName" "${NOME}"
    WriteRegStr HKCU "${DISINSTALLAZIONE}" "DisplayVersion" "${VERSIONE}"
    WriteRegStr HKCU "${DISINSTALLAZIONE}" "DisplayIcon" "$INSTDIR\codicefiscale.exe,0"
    WriteRegStr HKCU "${DISINSTALLAZIONE}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${DISINSTALLAZIONE}" "UninstallString" '"$INSTDIR\disinstalla.exe"'
    WriteRegStr HKCU "${DISINSTALLAZIONE}" "QuietUninstallString" '"$INSTDIR\disinstalla.exe" /S'
    WriteRegDWORD HKCU "${DISINSTALLAZIONE}" "NoModify" 1
    WriteRegDWORD HKCU "${DISINSTALLAZIONE}" "NoRepair" 1
SectionEnd

; Toglie solo quello che l'installatore ha messo: la cartella scelta potrebbe contenere altro,
; anche l'archivio dell'utente.
Section "Uninstall"
    Delete "$SMPROGRAMS\${NOME}.lnk"
    Delete "$DESKTOP\${NOME}.lnk"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\traduzioni"
    RMDir /r "$INSTDIR\archivio"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\codicefiscale.exe"
    Delete "$INSTDIR\codicefiscale-elenco.exe"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\LICENZA.txt"
    ; I nomi delle versioni di prima, se l'installazione vi è passata sopra.
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\NOTICE.txt"
    Delete "$INSTDIR\disinstalla.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${DISINSTALLAZIONE}"
SectionEnd
