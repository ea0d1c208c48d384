#!/usr/bin/env bash
# What the Windows window's .exe holds, read with mingw-w64's objdump:
#   program_checks.sh SystemDllsOnly|Resources <objdump> <program.exe>
# SystemDllsOnly: it needs no DLL but the system's (libgcc, libstdc++ and winpthread linked in).
# Resources: its resources are there, and its manifest asks for per-monitor scaling, the common
# controls 6, the user's rights and UTF-8 as the code page.
set -euo pipefail
check=$1
objdump=$2
app=$3

case $check in
    SystemDllsOnly)
        dlls=$("$objdump" -p "$app" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort)
        echo $dlls
        # imm32 (input methods), oleacc and oleaut32 (accessibility) are in every Windows; UI
        # Automation (uiautomationcore.dll) is loaded at run time where the system has it.
        system_dlls="comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleacc.dll"
        system_dlls+=" oleaut32.dll shell32.dll user32.dll"
        for dll in $dlls; do
            [[ " $system_dlls " == *" $dll "* ]] || { echo "FAILED: the window needs $dll"; exit 1; }
        done
        ;;
    Resources)
        "$objdump" -h "$app" | grep -q '\.rsrc' || { echo "FAILED: the window has no resources"; exit 1; }
        for setting in '>PerMonitorV2<' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
            'level="asInvoker"' '>UTF-8</activeCodePage>'; do
            grep -aqF "$setting" "$app" || { echo "FAILED: the window's manifest lacks $setting"; exit 1; }
        done
        ;;
    *)
        echo "unknown check $check" >&2
        exit 2
        ;;
esac
echo "PASSED"
