; The Windows installer of Ardeno (makensis, from scripts/win-build.sh).
;   makensis -DVERSION=0.1 -DSTAGE=<staged files> -DOUTFILE=<setup.exe> ardeno.nsi
; It installs the program under Program Files with the libraries and the Qt plug-ins it needs, a
; Start-menu entry and an uninstaller. Admin.ini is made from Admin.ini.example on the first install
; only: an upgrade keeps the store's edited file, and the uninstaller leaves it behind. The file holds
; the database and mail passwords, so only the administrators, the system and the local group "Ardeno"
; (the store's accounts that run the program) may read it. /S installs silently.
; A 64-bit installer for a 64-bit program: it runs where the program does (and under Wine's wine64).
Target amd64-unicode
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "Ardeno-${VERSION}-setup.exe"
!endif
!define GROUP "Ardeno"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ardeno"

Name "Ardeno ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Ardeno"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Ardeno ${VERSION}"
Icon "${STAGE}/../ardeno.ico"
UninstallIcon "${STAGE}/../ardeno.ico"

LoadLanguageFile "${NSISDIR}\Contrib\Language files\PortugueseBR.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "O Ardeno precisa do Windows de 64 bits." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Ardeno"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; The program, its libraries, plug-ins, translations, fonts and the example configuration.
  !include "${STAGE}/../install-files.nsh"

  ; The store's configuration: made once from the example, never overwritten.
  ${IfNot} ${FileExists} "$INSTDIR\Admin.ini"
    CopyFiles /SILENT "$INSTDIR\Admin.ini.example" "$INSTDIR\Admin.ini"
  ${EndIf}

  ; The group whose members may read the configuration, and the file's access rules: inheritance off,
  ; full control to the administrators (S-1-5-32-544) and the system (S-1-5-18), reading to the group.
  nsExec::ExecToLog 'net localgroup "${GROUP}" /add /comment:"Contas que usam o Ardeno (leem o Admin.ini)"'
  Pop $0
  nsExec::ExecToLog 'icacls "$INSTDIR\Admin.ini" /inheritance:r /grant:r *S-1-5-32-544:(F) *S-1-5-18:(F) "${GROUP}":(R)'
  Pop $0
  ${If} $0 != 0
    DetailPrint "Aviso: as permissões do Admin.ini não puderam ser ajustadas (icacls: $0)."
  ${EndIf}

  WriteUninstaller "$INSTDIR\Desinstalar.exe"
  CreateDirectory "$SMPROGRAMS\Ardeno"
  CreateShortcut "$SMPROGRAMS\Ardeno\Ardeno.lnk" "$INSTDIR\ArdenoMenu.exe" "" "$INSTDIR\Ardeno.exe" 0
  CreateShortcut "$SMPROGRAMS\Ardeno\Desinstalar o Ardeno.lnk" "$INSTDIR\Desinstalar.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Ardeno"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Ardeno"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Ardeno.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Desinstalar.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Every installed file by name; Admin.ini, the store's own, stays.
  !include "${STAGE}/../uninstall-files.nsh"
  Delete "$INSTDIR\Desinstalar.exe"
  Delete "$SMPROGRAMS\Ardeno\Ardeno.lnk"
  Delete "$SMPROGRAMS\Ardeno\Desinstalar o Ardeno.lnk"
  RMDir "$SMPROGRAMS\Ardeno"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Removed only when empty: with the configuration left in it, the folder stays.
  RMDir "$INSTDIR"
SectionEnd
