/*
 * Supplies the text of the resource script as a constant; make_faces writes it next to the icon it
 * names.
 */
#include "resource_script.h"

namespace faces {

std::string PluffelResourceScript() {
    // The block name 040704E4 joins language 0407 and code page 04E4, which is 1252 in decimal, so
    // it must agree with the Translation line.
    return R"(#include <windows.h>

LANGUAGE LANG_GERMAN, SUBLANG_GERMAN

MAINICON ICON "Pluffel.ico"

VS_VERSION_INFO VERSIONINFO
FILEVERSION 1,0,0,0
PRODUCTVERSION 1,0,0,0
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEFLAGS 0x0L
FILEOS VOS__WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE VFT2_UNKNOWN
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040704E4"
        BEGIN
            VALUE "CompanyName", "Pluffel"
            VALUE "FileDescription", "Pluffel"
            VALUE "FileVersion", "1.0.0.0"
            VALUE "InternalName", "Pluffel"
            VALUE "OriginalFilename", "Pluffel.exe"
            VALUE "ProductName", "Pluffel"
            VALUE "ProductVersion", "1.0"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x0407, 1252
    END
END
)";
}

} // namespace faces
