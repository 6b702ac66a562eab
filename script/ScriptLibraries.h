#pragma once
// The 48 script libraries, in the order the script engine registers them. app/ hands this
// table to the engine (through the document's services); the engine itself knows no library.
// Each library lives in one file (or folder) under script/app, script/objects or script/system
// and ends in one action table and its registration function.
#include "engine/ScriptServices.h"
#include "platform/lua/lua.h"

void RegisterApplicationLibrary(lua_State* L);
void RegisterAudioLibrary(lua_State* L);
void RegisterButtonLibrary(lua_State* L);
void RegisterCheckBoxLibrary(lua_State* L);
void RegisterComboBoxLibrary(lua_State* L);
void RegisterCryptoLibrary(lua_State* L);
void RegisterGridLibrary(lua_State* L);
void RegisterDebugLibrary(lua_State* L);
void RegisterDialogLibrary(lua_State* L);
void RegisterDialogExLibrary(lua_State* L);
void RegisterDLLLibrary(lua_State* L);
void RegisterDriveLibrary(lua_State* L);
void RegisterFileLibrary(lua_State* L);
void RegisterFolderLibrary(lua_State* L);
void RegisterHTTPLibrary(lua_State* L);
void RegisterFTPWILibrary(lua_State* L);
void RegisterHotspotLibrary(lua_State* L);
void RegisterImageLibrary(lua_State* L);
void RegisterINIFileLibrary(lua_State* L);
void RegisterInputLibrary(lua_State* L);
void RegisterLabelLibrary(lua_State* L);
void RegisterListBoxLibrary(lua_State* L);
void RegisterMathLibrary(lua_State* L);
void RegisterParagraphLibrary(lua_State* L);
void RegisterPageLibrary(lua_State* L);
void RegisterPDFLibrary(lua_State* L);
void RegisterPluginLibrary(lua_State* L);
void RegisterProgressLibrary(lua_State* L);
void RegisterQuickTimeLibrary(lua_State* L);
void RegisterRadioButtonLibrary(lua_State* L);
void RegisterRegistryLibrary(lua_State* L);
void RegisterRichTextLibrary(lua_State* L);
void RegisterServiceLibrary(lua_State* L);
void RegisterShellLibrary(lua_State* L);
void RegisterSlideShowLibrary(lua_State* L);
void RegisterStatusDlgLibrary(lua_State* L);
void RegisterStringLibrary(lua_State* L);
void RegisterSystemLibrary(lua_State* L);
void RegisterTableLibrary(lua_State* L);
void RegisterTextFileLibrary(lua_State* L);
void RegisterTreeLibrary(lua_State* L);
void RegisterVideoLibrary(lua_State* L);
void RegisterWebLibrary(lua_State* L);
void RegisterWindowLibrary(lua_State* L);
void RegisterXMLLibrary(lua_State* L);
void RegisterxButtonLibrary(lua_State* L);
void RegisterZipLibrary(lua_State* L);
void RegisterMSILibrary(lua_State* L);

inline constexpr ScriptLibraryRegistration kScriptLibraries[] = {
    {"Application", RegisterApplicationLibrary},
    {"Audio", RegisterAudioLibrary},
    {"Button", RegisterButtonLibrary},
    {"CheckBox", RegisterCheckBoxLibrary},
    {"ComboBox", RegisterComboBoxLibrary},
    {"Crypto", RegisterCryptoLibrary},
    {"Grid", RegisterGridLibrary},
    {"Debug", RegisterDebugLibrary},
    {"Dialog", RegisterDialogLibrary},
    {"DialogEx", RegisterDialogExLibrary},
    {"DLL", RegisterDLLLibrary},
    {"Drive", RegisterDriveLibrary},
    {"File", RegisterFileLibrary},
    {"Folder", RegisterFolderLibrary},
    {"HTTP", RegisterHTTPLibrary},
    {"FTPWI", RegisterFTPWILibrary},
    {"Hotspot", RegisterHotspotLibrary},
    {"Image", RegisterImageLibrary},
    {"INIFile", RegisterINIFileLibrary},
    {"Input", RegisterInputLibrary},
    {"Label", RegisterLabelLibrary},
    {"ListBox", RegisterListBoxLibrary},
    {"Math", RegisterMathLibrary},
    {"Paragraph", RegisterParagraphLibrary},
    {"Page", RegisterPageLibrary},
    {"PDF", RegisterPDFLibrary},
    {"Plugin", RegisterPluginLibrary},
    {"Progress", RegisterProgressLibrary},
    {"QuickTime", RegisterQuickTimeLibrary},
    {"RadioButton", RegisterRadioButtonLibrary},
    {"Registry", RegisterRegistryLibrary},
    {"RichText", RegisterRichTextLibrary},
    {"Service", RegisterServiceLibrary},
    {"Shell", RegisterShellLibrary},
    {"SlideShow", RegisterSlideShowLibrary},
    {"StatusDlg", RegisterStatusDlgLibrary},
    {"String", RegisterStringLibrary},
    {"System", RegisterSystemLibrary},
    {"Table", RegisterTableLibrary},
    {"TextFile", RegisterTextFileLibrary},
    {"Tree", RegisterTreeLibrary},
    {"Video", RegisterVideoLibrary},
    {"Web", RegisterWebLibrary},
    {"Window", RegisterWindowLibrary},
    {"XML", RegisterXMLLibrary},
    {"xButton", RegisterxButtonLibrary},
    {"Zip", RegisterZipLibrary},
    {"MSI", RegisterMSILibrary},
};
