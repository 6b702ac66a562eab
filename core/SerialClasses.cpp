/*
 * Hands a fixed list of runtime classes to CRuntimeClass::Register and then lets
 * RegisterObjectKinds add its own, all at most once per process however often it is called.
 */
#include "core/SerialClasses.h"

#include <mutex>

#include "classlib/foundation/FontManager.h"
#include "classlib/foundation/KTFont.h"
#include "classlib/foundation/KTTTFInfo.h"
#include "engine/KTEvent.h"
#include "core/KTMenuManager.h"
#include "core/LumivexMenuDialog.h"
#include "core/LumivexMenuPage.h"
#include "core/LumivexLanguageSetting.h"
#include "core/LumivexProjectInfo.h"
#include "core/MissingTechnologyItemRT.h"
#include "core/ProjectGlobals.h"
#include "objects/ObjectKind.h"

void RegisterSerialClasses() {
  static std::once_flag once;
  // Concurrent callers block here until the first has finished, so each caller returns with the
  // registration complete. Should the lambda throw, the flag stays unset and the next call runs
  // the whole list again from its start.
  std::call_once(once, [] {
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
    // The object classes and the record classes they hold come from the kind list.
    RegisterObjectKinds();
  });
}
