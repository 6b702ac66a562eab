#pragma once
// The 48 script libraries, in the order the script engine registers them. app/ hands this
// table to the engine (through the document's services); the engine itself knows no library.
// Each library lives in one file (or folder) under script/app, script/objects or script/system
// and ends in one action table and its registration function; an object kind's library is
// registered from the kind's line in the kind list (script/objects/ObjectKinds.cpp), under the
// name that line gives.
#include "engine/ScriptServices.h"
#include "objects/base/ObjectKinds.h"
#include "platform/lua/lua.h"
#include "script/objects/ObjectKinds.h"

void RegisterApplicationLibrary(lua_State* L);
void RegisterAudioLibrary(lua_State* L);
void RegisterCryptoLibrary(lua_State* L);
void RegisterDebugLibrary(lua_State* L);
void RegisterDialogLibrary(lua_State* L);
void RegisterDialogExLibrary(lua_State* L);
void RegisterDLLLibrary(lua_State* L);
void RegisterDriveLibrary(lua_State* L);
void RegisterFileLibrary(lua_State* L);
void RegisterFolderLibrary(lua_State* L);
void RegisterHTTPLibrary(lua_State* L);
void RegisterFTPWILibrary(lua_State* L);
void RegisterINIFileLibrary(lua_State* L);
void RegisterMathLibrary(lua_State* L);
void RegisterPageLibrary(lua_State* L);
void RegisterRegistryLibrary(lua_State* L);
void RegisterServiceLibrary(lua_State* L);
void RegisterShellLibrary(lua_State* L);
void RegisterStatusDlgLibrary(lua_State* L);
void RegisterStringLibrary(lua_State* L);
void RegisterSystemLibrary(lua_State* L);
void RegisterTableLibrary(lua_State* L);
void RegisterTextFileLibrary(lua_State* L);
void RegisterWindowLibrary(lua_State* L);
void RegisterXMLLibrary(lua_State* L);
void RegisterZipLibrary(lua_State* L);
void RegisterMSILibrary(lua_State* L);

inline constexpr ScriptLibraryRegistration kScriptLibraries[] = {
    {"Application", RegisterApplicationLibrary},
    {"Audio", RegisterAudioLibrary},
    {"Button", RegisterProductKindLibrary<kKindButton>},
    {"CheckBox", RegisterProductKindLibrary<kKindCheckBox>},
    {"ComboBox", RegisterProductKindLibrary<kKindComboBox>},
    {"Crypto", RegisterCryptoLibrary},
    {"Grid", RegisterProductKindLibrary<kKindGrid>},
    {"Debug", RegisterDebugLibrary},
    {"Dialog", RegisterDialogLibrary},
    {"DialogEx", RegisterDialogExLibrary},
    {"DLL", RegisterDLLLibrary},
    {"Drive", RegisterDriveLibrary},
    {"File", RegisterFileLibrary},
    {"Folder", RegisterFolderLibrary},
    {"HTTP", RegisterHTTPLibrary},
    {"FTPWI", RegisterFTPWILibrary},
    {"Hotspot", RegisterProductKindLibrary<kKindHotspot>},
    {"Image", RegisterProductKindLibrary<kKindImage>},
    {"INIFile", RegisterINIFileLibrary},
    {"Input", RegisterProductKindLibrary<kKindInput>},
    {"Label", RegisterProductKindLibrary<kKindLabel>},
    {"ListBox", RegisterProductKindLibrary<kKindListBox>},
    {"Math", RegisterMathLibrary},
    {"Paragraph", RegisterProductKindLibrary<kKindParagraph>},
    {"Page", RegisterPageLibrary},
    {"PDF", RegisterProductKindLibrary<kKindPDF>},
    {"Plugin", RegisterProductKindLibrary<kKindPlugin>},
    {"Progress", RegisterProductKindLibrary<kKindProgress>},
    {"QuickTime", RegisterProductKindLibrary<kKindQuickTime>},
    {"RadioButton", RegisterProductKindLibrary<kKindRadioButton>},
    {"Registry", RegisterRegistryLibrary},
    {"RichText", RegisterProductKindLibrary<kKindRichText>},
    {"Service", RegisterServiceLibrary},
    {"Shell", RegisterShellLibrary},
    {"SlideShow", RegisterProductKindLibrary<kKindSlideShow>},
    {"StatusDlg", RegisterStatusDlgLibrary},
    {"String", RegisterStringLibrary},
    {"System", RegisterSystemLibrary},
    {"Table", RegisterTableLibrary},
    {"TextFile", RegisterTextFileLibrary},
    {"Tree", RegisterProductKindLibrary<kKindTree>},
    {"Video", RegisterProductKindLibrary<kKindVideo>},
    {"Web", RegisterProductKindLibrary<kKindWeb>},
    {"Window", RegisterWindowLibrary},
    {"XML", RegisterXMLLibrary},
    {"xButton", RegisterProductKindLibrary<kKindXButton>},
    {"Zip", RegisterZipLibrary},
    {"MSI", RegisterMSILibrary},
};
