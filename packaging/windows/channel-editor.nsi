; The Windows installer of the channel editor: `make windows-installer` builds it with makensis
; from the folder the zip is packed from.
;   makensis -DVERSION=1.0.0.4 -DSTAGE=<folder of the zip> -DSTAGE_LIST=<uninstall list .nsh>
;            -DOUTFILE=<setup.exe> -DICON=<.ico> channel-editor.nsi
;
; Per user by default, into %LOCALAPPDATA%\Programs\channel-editor, with no administrator; for all
; users (Program Files, /AllUsers on the command line) only for an administrator. The .qds
; association is written here, once: the installed program finds Uninstall.exe beside it and
; writes none of its own. /S installs and uninstalls silently; a silent uninstall keeps the
; settings unless /RemoveSettings is given.

; A 64-bit setup, as the program is: it runs where the program runs, Wine without its 32-bit part too.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!insertmacro un.GetParameters
!insertmacro un.GetOptions
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "channel-editor"
!define PRODUCT_NAME "Channel Editor for DI-20"
!define PUBLISHER "Channel Editor for DI-20 developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define CLASSES "Software\Classes"

Name "${PRODUCT_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${PRODUCT_NAME} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT_NAME} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\channel-editor.exe"

Var AllUsers

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString SectionProgram ${LANG_RUSSIAN} "Программа"
LangString SectionProgram ${LANG_ENGLISH} "The program"
LangString SectionDesktop ${LANG_RUSSIAN} "Ярлык на рабочем столе"
LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString NeedsAdmin ${LANG_RUSSIAN} "Установка для всех пользователей требует прав администратора. Запустите установку от имени администратора или установите программу только для себя."
LangString NeedsAdmin ${LANG_ENGLISH} "Installing for all users needs an administrator. Run the setup as an administrator, or install the program for yourself only."
LangString KeepSettings ${LANG_RUSSIAN} "Оставить настройки и полученные из приёмника списки (папка $LOCALAPPDATA\${PRODUCT})?"
LangString KeepSettings ${LANG_ENGLISH} "Keep the settings and the lists received from the receiver (the folder $LOCALAPPDATA\${PRODUCT})?"
LangString DocumentType ${LANG_RUSSIAN} "Список каналов DI-20"
LangString DocumentType ${LANG_ENGLISH} "DI-20 channel list"

; The registry root of this install: HKCU per user, HKLM for all users.
!macro WriteKey key name value
    ${If} $AllUsers == 1
        WriteRegStr HKLM `${key}` `${name}` `${value}`
    ${Else}
        WriteRegStr HKCU `${key}` `${name}` `${value}`
    ${EndIf}
!macroend
!macro WriteDword key name value
    ${If} $AllUsers == 1
        WriteRegDWORD HKLM `${key}` `${name}` `${value}`
    ${Else}
        WriteRegDWORD HKCU `${key}` `${name}` `${value}`
    ${EndIf}
!macroend

Function .onInit
    StrCpy $AllUsers 0
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R1
    ${IfNot} ${Errors}
        UserInfo::GetAccountType
        Pop $R2
        ${If} $R2 != "Admin"
            MessageBox MB_ICONSTOP "$(NeedsAdmin)" /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
        SetShellVarContext all
        StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
FunctionEnd

Section "$(SectionProgram)" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateDirectory "$SMPROGRAMS"
    CreateShortCut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\channel-editor.exe" "" "$INSTDIR\channel-editor.exe" 0

    ; The .qds type, as the portable program writes it for itself: .qds -> qds.File.
    !insertmacro WriteKey "${CLASSES}\.qds" "" "qds.File"
    !insertmacro WriteKey "${CLASSES}\qds.File" "" "$(DocumentType)"
    !insertmacro WriteKey "${CLASSES}\qds.File\DefaultIcon" "" "$INSTDIR\channel-editor.exe,1"
    !insertmacro WriteKey "${CLASSES}\qds.File\shell\open\command" "" '"$INSTDIR\channel-editor.exe" "%1"'

    ; The entry of Windows' list of installed programs.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    !insertmacro WriteKey "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    !insertmacro WriteKey "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    !insertmacro WriteKey "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\channel-editor.exe,0"
    !insertmacro WriteKey "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    !insertmacro WriteKey "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    !insertmacro WriteKey "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    !insertmacro WriteKey "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    !insertmacro WriteDword "${UNINSTALL_KEY}" "EstimatedSize" "$0"
    !insertmacro WriteDword "${UNINSTALL_KEY}" "NoModify" 1
    !insertmacro WriteDword "${UNINSTALL_KEY}" "NoRepair" 1
    ; Explorer reads the association again.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "$(SectionDesktop)" SecDesktop
    CreateShortCut "$DESKTOP\${PRODUCT_NAME}.lnk" "$INSTDIR\channel-editor.exe" "" "$INSTDIR\channel-editor.exe" 0
SectionEnd

; The uninstaller knows the kind of install by where it stands.
Function un.onInit
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
    StrCpy $AllUsers 0
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
        StrCpy $AllUsers 1
        SetShellVarContext all
    ${EndIf}
FunctionEnd

!macro DeleteKey key
    ${If} $AllUsers == 1
        DeleteRegKey HKLM `${key}`
    ${Else}
        DeleteRegKey HKCU `${key}`
    ${EndIf}
!macroend

Section "Uninstall"
    ; Only what the setup put there: the folder of the zip, listed by the build.
    !include "${STAGE_LIST}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
    Delete "$DESKTOP\${PRODUCT_NAME}.lnk"

    ; The association only where it is still ours.
    ${If} $AllUsers == 1
        ReadRegStr $R0 HKLM "${CLASSES}\qds.File\shell\open\command" ""
    ${Else}
        ReadRegStr $R0 HKCU "${CLASSES}\qds.File\shell\open\command" ""
    ${EndIf}
    ${If} $R0 == '"$INSTDIR\channel-editor.exe" "%1"'
        !insertmacro DeleteKey "${CLASSES}\qds.File"
        !insertmacro DeleteKey "${CLASSES}\.qds"
    ${EndIf}
    !insertmacro DeleteKey "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; Settings and received lists are the user's: kept unless the user says otherwise (kept when
    ; silent).
    SetShellVarContext current
    ${GetParameters} $R1
    ClearErrors
    ${GetOptions} $R1 "/RemoveSettings" $R2
    ${If} ${Errors}
        MessageBox MB_YESNO|MB_ICONQUESTION "$(KeepSettings)" /SD IDYES IDYES keep
    ${EndIf}
    RMDir /r "$LOCALAPPDATA\${PRODUCT}"
keep:
SectionEnd
