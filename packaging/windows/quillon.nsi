; Quillon's installer for Windows, made by Debian's makensis (scripts/ci/windows-stage.sh):
;   makensis -DVERSION=1.0.0.0 -DARCH=win64|win32 -DFILES=<folder> -DICON=<quillon.ico>
;            -DOUTFILE=<setup.exe> quillon.nsi
; FILES holds what the zip holds (quillon.exe, quillon-cli.exe, ffmpeg.exe,
; the licences and the notes).
;
; For the user who runs it, without administrator rights: the programs go to
; %LOCALAPPDATA%\Programs\Quillon; a Start menu shortcut; "Open with" for
; .avi and .wmv under HKCU, without becoming their default program; an
; uninstaller in Apps & features. The uninstaller removes all of that and
; nothing else: the settings (HKCU\Software\Quillon) and whatever Quillon
; keeps in %LOCALAPPDATA%\Quillon stay, for a later install. /S installs and
; uninstalls silently; /D=<folder> (last on the command line) installs elsewhere.

!ifndef VERSION | ARCH | FILES | ICON | OUTFILE
    !error "VERSION, ARCH, FILES, ICON and OUTFILE must be defined (-D)"
!endif

Unicode true
!if "${ARCH}" == "win64"
    ; A 64-bit installer for the 64-bit programs: it runs where they run.
    Target amd64-unicode
!else
    Target x86-unicode
!endif
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define CLASSES "Software\Classes"
!define APP_KEY "${CLASSES}\Applications\quillon.exe"

Name "Quillon"
!if "${ARCH}" == "win64"
    Caption "Quillon ${VERSION} (64-bit) Setup"
!else
    Caption "Quillon ${VERSION} (32-bit) Setup"
!endif
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillon"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Quillon"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Quillon Setup"
VIAddVersionKey "CompanyName" "The Quillon authors"
VIAddVersionKey "LegalCopyright" "2026 The Quillon authors"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillon.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; What the installer puts in $INSTDIR; the uninstaller removes these names
; and no others.
!macro QuillonFiles DO
    !insertmacro ${DO} "quillon.exe"
    !insertmacro ${DO} "quillon-cli.exe"
    !insertmacro ${DO} "ffmpeg.exe"
    !insertmacro ${DO} "quillon-guide.html"
    !insertmacro ${DO} "README.txt"
    !insertmacro ${DO} "LICENSE.txt"
    !insertmacro ${DO} "FFmpeg-LICENSE.txt"
    !insertmacro ${DO} "LAME-LICENSE.txt"
    !insertmacro ${DO} "FFmpeg-README.txt"
!macroend
!macro InstallFile NAME
    File "${FILES}\${NAME}"
!macroend
!macro RemoveFile NAME
    Delete "$INSTDIR\${NAME}"
!macroend

; "Open with" for one extension: listed under the extension, never its
; default (the extension key's own value is not touched).
!macro OpenWith EXT
    WriteRegStr HKCU "${CLASSES}\Quillon${EXT}" "" "Video (Quillon)"
    WriteRegStr HKCU "${CLASSES}\Quillon${EXT}\DefaultIcon" "" "$INSTDIR\quillon.exe,0"
    WriteRegStr HKCU "${CLASSES}\Quillon${EXT}\shell\open\command" "" '"$INSTDIR\quillon.exe" "%1"'
    WriteRegNone HKCU "${CLASSES}\${EXT}\OpenWithProgids" "Quillon${EXT}"
    WriteRegStr HKCU "${CLASSES}\${EXT}\OpenWithList\quillon.exe" "" ""
    WriteRegStr HKCU "${APP_KEY}\SupportedTypes" "${EXT}" ""
!macroend
!macro NoOpenWith EXT
    DeleteRegKey HKCU "${CLASSES}\Quillon${EXT}"
    DeleteRegValue HKCU "${CLASSES}\${EXT}\OpenWithProgids" "Quillon${EXT}"
    DeleteRegKey HKCU "${CLASSES}\${EXT}\OpenWithList\quillon.exe"
    ; The extension's keys go only when nothing else is left in them.
    DeleteRegKey /ifempty HKCU "${CLASSES}\${EXT}\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "${CLASSES}\${EXT}\OpenWithList"
    DeleteRegKey /ifempty HKCU "${CLASSES}\${EXT}"
!macroend

; This user's folders ($LOCALAPPDATA, $SMPROGRAMS), not all users'.
Function .onInit
    SetShellVarContext current
    !if "${ARCH}" == "win64"
        ${IfNot} ${RunningX64}
            MessageBox MB_OK|MB_ICONSTOP "This is the 64-bit Quillon; this Windows is 32-bit. Use quillon-${VERSION}-win32-setup.exe." /SD IDOK
            Abort
        ${EndIf}
    !endif
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Quillon"
    SetOutPath "$INSTDIR"
    !insertmacro QuillonFiles InstallFile
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\Quillon.lnk" "$INSTDIR\quillon.exe" "" "$INSTDIR\quillon.exe" 0

    WriteRegStr HKCU "${APP_KEY}" "FriendlyAppName" "Quillon"
    WriteRegStr HKCU "${APP_KEY}\DefaultIcon" "" "$INSTDIR\quillon.exe,0"
    WriteRegStr HKCU "${APP_KEY}\shell\open\command" "" '"$INSTDIR\quillon.exe" "%1"'
    !insertmacro OpenWith ".avi"
    !insertmacro OpenWith ".wmv"

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillon"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quillon authors"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "$INSTDIR\quillon-guide.html"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillon.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; Explorer reads the new "Open with" entries at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    !insertmacro QuillonFiles RemoveFile
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: files of the user's own in the folder stay, with it.
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\Quillon.lnk"

    !insertmacro NoOpenWith ".avi"
    !insertmacro NoOpenWith ".wmv"
    DeleteRegKey HKCU "${APP_KEY}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
