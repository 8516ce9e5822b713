; Zorvik installer. makensis -DBIN_DIR=<folder with the program files> -DVERSION=x.y.z -DOUT_FILE=<setup.exe>
; The program is 64-bit, and so is the installer.
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "Zorvik"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Zorvik"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Zorvik ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvik"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Zorvik"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Zorvik 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "Dorvane"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "© Dorvane"

; A running Zorvik holds its files open: ask it to close, as its own exit item does.
!macro CloseRunningZorvik
  FindWindow $0 "TForm1" ""
  StrCmp $0 0 +3
  SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  Sleep 500
!macroend

; Zorvik needs administrator rights, and Windows passes over such programs in
; the Run key at logon: it starts from a logon task with the highest rights.
; The definition is the one the program writes (LogonTaskDefinition in
; src/core/autostart.cpp); keep the two in step.
!macro CreateLogonTask
  InitPluginsDir
  FileOpen $0 "$PLUGINSDIR\zorvik-task.xml" w
  FileWriteWord $0 0xFEFF
  FileWriteUTF16LE $0 `<?xml version="1.0" encoding="UTF-16"?>$\r$\n`
  FileWriteUTF16LE $0 `<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">$\r$\n`
  FileWriteUTF16LE $0 `  <RegistrationInfo><Description>Zorvik</Description></RegistrationInfo>$\r$\n`
  FileWriteUTF16LE $0 `  <Triggers><LogonTrigger><Enabled>true</Enabled></LogonTrigger></Triggers>$\r$\n`
  FileWriteUTF16LE $0 `  <Principals><Principal id="Author"><GroupId>S-1-5-32-545</GroupId><RunLevel>HighestAvailable</RunLevel></Principal></Principals>$\r$\n`
  FileWriteUTF16LE $0 `  <Settings>$\r$\n`
  FileWriteUTF16LE $0 `    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>$\r$\n`
  FileWriteUTF16LE $0 `    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>$\r$\n`
  FileWriteUTF16LE $0 `    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>$\r$\n`
  FileWriteUTF16LE $0 `    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>$\r$\n`
  FileWriteUTF16LE $0 `    <Priority>4</Priority>$\r$\n`
  FileWriteUTF16LE $0 `  </Settings>$\r$\n`
  ; An install folder with "&" would break the XML: the task is then not made.
  FileWriteUTF16LE $0 `  <Actions Context="Author"><Exec><Command>&quot;$INSTDIR\Zorvik.exe&quot;</Command></Exec></Actions>$\r$\n`
  FileWriteUTF16LE $0 `</Task>$\r$\n`
  FileClose $0
  nsExec::Exec '"$SYSDIR\schtasks.exe" /Create /TN Zorvik /XML "$PLUGINSDIR\zorvik-task.xml" /F'
  Pop $1
  ; The Run value of an earlier version is replaced by the task, and stays where no task could be made.
  SetRegView 32
  StrCmp $1 0 0 +2
  DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "Vevidi"
  SetRegView 64
!macroend

Section "Zorvik"
  SetShellVarContext all
  SetRegView 64
  !insertmacro CloseRunningZorvik
  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\Zorvik.exe"
  File "${BIN_DIR}\QLLJ.bat"
  File "${BIN_DIR}\Zorvik.CHM"
  ; The administrative template, for an administrator to copy into the
  ; PolicyDefinitions folder of a machine or of the domain's central store.
  SetOutPath "$INSTDIR\PolicyDefinitions"
  File "${BIN_DIR}\PolicyDefinitions\Zorvik.admx"
  SetOutPath "$INSTDIR\PolicyDefinitions\en-US"
  File "${BIN_DIR}\PolicyDefinitions\en-US\Zorvik.adml"
  SetOutPath "$INSTDIR\PolicyDefinitions\zh-CN"
  File "${BIN_DIR}\PolicyDefinitions\zh-CN\Zorvik.adml"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Zorvik"
  CreateShortcut "$SMPROGRAMS\Zorvik\Zorvik.lnk" "$INSTDIR\Zorvik.exe"
  CreateShortcut "$SMPROGRAMS\Zorvik\Zorvik 帮助.lnk" "$INSTDIR\Zorvik.CHM"
  CreateShortcut "$SMPROGRAMS\Zorvik\卸载 Zorvik.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zorvik"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Dorvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zorvik.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  !insertmacro CreateLogonTask
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  !insertmacro CloseRunningZorvik
  Delete "$INSTDIR\Zorvik.exe"
  Delete "$INSTDIR\QLLJ.bat"
  Delete "$INSTDIR\Zorvik.CHM"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\PolicyDefinitions\Zorvik.admx"
  Delete "$INSTDIR\PolicyDefinitions\en-US\Zorvik.adml"
  Delete "$INSTDIR\PolicyDefinitions\zh-CN\Zorvik.adml"
  RMDir "$INSTDIR\PolicyDefinitions\en-US"
  RMDir "$INSTDIR\PolicyDefinitions\zh-CN"
  RMDir "$INSTDIR\PolicyDefinitions"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Zorvik\Zorvik.lnk"
  Delete "$SMPROGRAMS\Zorvik\Zorvik 帮助.lnk"
  Delete "$SMPROGRAMS\Zorvik\卸载 Zorvik.lnk"
  RMDir "$SMPROGRAMS\Zorvik"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN Zorvik /F'
  Pop $1
  ; Zorvik keeps its data in the 32-bit view, where its earlier builds kept it.
  SetRegView 32
  DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "Vevidi"
  MessageBox MB_YESNO|MB_ICONQUESTION "是否保留 Zorvik 的任务和设置？$\r$\n选“否”将删除全部任务和设置。" /SD IDYES IDYES keep
  DeleteRegKey HKLM "Software\Dorvane\Zorvik"
  DeleteRegKey /ifempty HKLM "Software\Dorvane"
keep:
SectionEnd
