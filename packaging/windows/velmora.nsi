; The Windows installer of Velmora, made with NSIS (makensis). The build
; gives the version and where the programs and the output lie:
;   makensis -DVERSION=1.0.2 -DWINDOW=.../velmora.exe -DCLI=.../velmora-cli.exe
;            -DOUTFILE=.../velmora-1.0.2-setup.exe velmora.nsi
; It puts velmora.exe and velmora-cli.exe into Program Files\Velmora, makes a
; Start-menu entry that starts the window as administrator, and enters its
; uninstaller in "Apps & features". /S installs and uninstalls silently.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
; Beside the programs: its presence tells the programs that they are installed
; (they keep their settings in %APPDATA% then).
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\Velmora.lnk"

Name "Velmora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Velmora"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Velmora"
VIAddVersionKey "FileDescription" "Velmora ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Velmora"
VIAddVersionKey "LegalCopyright" "Velmora"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; For every user: the Start menu of all users, the machine's registry.
Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; Ticks "Run as administrator" in the shortcut $0: the link's flags are a
; 32-bit number from byte 20 on, and SLDF_RUNAS_USER (0x2000) is bit 5 of
; its second byte, byte 21.
Function SetRunAsAdministrator
  FileOpen $1 $0 a
  FileSeek $1 21 SET
  FileReadByte $1 $2
  IntOp $2 $2 | 32
  FileSeek $1 21 SET
  FileWriteByte $1 $2
  FileClose $1
FunctionEnd

Section "Velmora"
  SetOutPath "$INSTDIR"
  File "/oname=velmora.exe" "${WINDOW}"
  File "/oname=velmora-cli.exe" "${CLI}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "${SHORTCUT}" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0 SW_SHOWNORMAL "" \
      "Restore deleted files from NTFS volumes"
  StrCpy $0 "${SHORTCUT}"
  Call SetRunAsAdministrator

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Velmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The user's settings (%APPDATA%\Velmora) stay: they are the user's.
Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\velmora.exe"
  Delete "$INSTDIR\velmora-cli.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
