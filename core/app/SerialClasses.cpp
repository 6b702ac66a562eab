/*
 * Enters a fixed list of runtime classes in the class registry, once per process, through a
 * function that archive readers call before they load anything.
 */
#include "core/app/SerialClasses.h"

#include <mutex>

#include "classlib/foundation/fonts/FontManager.h"
#include "classlib/foundation/fonts/KTFont.h"
#include "classlib/foundation/fonts/KTTTFInfo.h"
#include "engine/KTEvent.h"
#include "core/menus/KTMenuManager.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/document/LumivexLanguageSetting.h"
#include "core/document/LumivexProjectInfo.h"
#include "core/app/MissingTechnologyItemRT.h"
#include "core/document/ProjectGlobals.h"

void RegisterSerialClasses() {
  static std::once_flag once;
  // A second thread arriving during the first call waits here until the whole list is entered, so
  // no caller returns to a half-filled registry.
  std::call_once(once, [] {
    // A new serialisable record class needs its own entry here, or the registry will not learn of
    // it from this function.
    for (const CRuntimeClass* pClass : {
             RUNTIME_CLASS(CKTEvent),
             RUNTIME_CLASS(CMissingTechnologyItemRT),
             RUNTIME_CLASS(CProjectGlobals),
             RUNTIME_CLASS(CLumivexLanguageSetting),
             RUNTIME_CLASS(CLumivexProjectInfo),
             RUNTIME_CLASS(CKTMenuItem),
             RUNTIME_CLASS(CKTMenuManager),
             RUNTIME_CLASS(CLumivexMenuPage),
             RUNTIME_CLASS(CLumivexMenuDialog),
             RUNTIME_CLASS(CKTFont),
             RUNTIME_CLASS(CKTTTFInfo),
             RUNTIME_CLASS(CFontManagerInfo),
             RUNTIME_CLASS(CFontManager),
         })
      CRuntimeClass::Register(pClass);
    // The object classes and the record classes they hold are entered with the object kinds,
    // at start-up (script/objects/ObjectKinds.h).
  });
}
