#pragma once
// The sounds of the kinds that play one as the pointer enters them (highlight) and one on a left
// press (click): each a mode (CLumivexBaseObject::SoundMode) and the object's own file. One part
// for every such kind; the kinds differ only in where their records keep the four fields, which
// the stored layouts below name.

#include <string>

#include "objects/base/ObjectRecord.h"

struct ObjectSound {
  int mode = 0;  // none
  std::string file;
};

struct ObjectSounds {
  ObjectSound highlight;
  ObjectSound click;
};

// Where a record keeps the four sound fields, each layout in stored order.
enum class SoundLayout {
  kModeThenFile,    // highlight mode, highlight file, click mode, click file
  kFileThenMode,    // highlight file, highlight mode, click file, click mode
  kFilesThenModes,  // highlight file, click file, highlight mode, click mode
};
struct StoredSounds {
  ObjectSounds& sounds;
  SoundLayout layout;
};

// Found by IoFields through the argument's type.
inline void IoField(CArchive& ar, StoredSounds stored) {
  ObjectSound& h = stored.sounds.highlight;
  ObjectSound& c = stored.sounds.click;
  switch (stored.layout) {
    case SoundLayout::kModeThenFile: lvx::record::IoFields(ar, h.mode, h.file, c.mode, c.file); break;
    case SoundLayout::kFileThenMode: lvx::record::IoFields(ar, h.file, h.mode, c.file, c.mode); break;
    case SoundLayout::kFilesThenModes: lvx::record::IoFields(ar, h.file, c.file, h.mode, c.mode); break;
  }
}
